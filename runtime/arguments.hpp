// The one place the runtime's functions turn items into plain values and
// back, and raise the errors Clipper raises for wrong arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/context.hpp"
#include "values/error.hpp"
#include "values/number.hpp"
#include "vm/errors.hpp"
#include "vm/native.hpp"
#include "vm/run.hpp"

namespace textvid::runtime {

// A count, a length, a position: the number's whole part, saturated.
std::int64_t whole(const vm::Item& item);
// An optional count: none for NIL.
inline std::optional<std::int64_t> whole_or_none(const vm::Item& item) {
  if (item.is_number()) return whole(item);
  return std::nullopt;
}
values::Number number_of(const vm::Item& item);
// Width and decimals kept within what an item holds (255 each).
vm::Item number_item(const values::Number& number);
vm::Item number_item(double value, int width, int decimals);
// A number of the default shape: width 10, no decimals.
inline vm::Item count_item(std::int64_t count) {
  return vm::Item::number(static_cast<double>(count), 10, 0);
}
// Through the run: a string past the length limit raises String overflow.
// Declared after the charges below, which it uses.
inline vm::Item text_item(vm::Run& run, std::string_view text);

// Work a function does beyond what it allocates (which the heap charges),
// charged to the run's budget before it is done: bytes scanned, array
// elements moved, filled or compared.
inline void charge_bytes(vm::Run& run, std::uint64_t bytes) { run.charge_work(bytes); }
inline void charge_elements(vm::Run& run, std::uint64_t elements) {
  run.charge_work(elements * vm::work_units_per_element);
}

// The text was built outside the heap first: that is charged as well as
// the heap's copy.
inline vm::Item text_item(vm::Run& run, std::string_view text) {
  charge_bytes(run, text.size());
  return run.make_string(text);
}

// Whether the argument at `index` is absent (NIL) or of the type asked.
inline bool nil_or_number(const vm::Args& args, std::uint32_t index) {
  return args[index].is_nil() || args[index].is_number();
}
inline bool nil_or_string(const vm::Args& args, std::uint32_t index) {
  return args[index].is_nil() || args[index].is_string();
}

// Raises `code` for `operation` with the call's arguments; the error
// block's substitute becomes the call's result.
void raise_error(vm::Run& run, vm::Args& args, vm::GenCode code, std::string_view operation);
inline void argument_error(vm::Run& run, vm::Args& args, std::string_view operation) {
  raise_error(run, args, vm::GenCode::ARG, operation);
}

// Runs `body`, turning the refusals of values/ into Clipper's errors: a
// result too long a String overflow, a number too large a Numeric
// overflow.
template <typename Body>
void guarded(vm::Run& run, vm::Args& args, std::string_view operation, Body body) {
  vm::GenCode code{};
  try {
    body();
    return;
  } catch (const values::ValueError& error) {
    code = error.kind() == values::ErrorKind::string_too_long ? vm::GenCode::STROVERFLOW
                                                              : vm::GenCode::NUMOVERFLOW;
  }
  // Raised outside the handler: the error block may run script code.
  raise_error(run, args, code, operation);
}

inline const values::Settings& settings_of(vm::Run& run) { return context_of(run).settings(); }

}  // namespace textvid::runtime
