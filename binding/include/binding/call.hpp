// The call in progress and the operations a native function uses on it:
// fetch an argument, store into a by-reference argument, set the result.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "binding/name_table.hpp"
#include "binding/value.hpp"

namespace textvid::binding {

// Script order; a null pointer is a missing argument (`f(1,,3)`). A pointer
// may be a variable's own slot: its string bytes are lent to the function,
// which may overwrite them in place but never past their length.
using Arguments = std::span<Value* const>;

struct Call {
  Arguments arguments;
  Value* result = nullptr;
};

namespace detail {

// Outside any call, a call with no arguments whose result goes nowhere.
// A value, not a pointer to the caller's: a fetch reaches the slots with
// one load fewer.
extern Call in_progress;

}  // namespace detail

// Runs `function` with `arguments` as the call in progress. `result` is set
// to NIL first and holds whatever the function returned afterwards.
// Allocates nothing. The module's functions never throw; a runtime function
// may, and the call in progress is then the outer one again. Inline, as the
// fetches: around a short native function, a call more costs as much as
// the function's own work.
inline void invoke(NativeFunction function, Arguments arguments, Value& result) {
  result = Value();
  struct Restore {
    Call outer;
    ~Restore() { detail::in_progress = outer; }
  } restore{detail::in_progress};
  detail::in_progress = {arguments, &result};
  function();
}

// The argument fetches below are inline: a native function's arguments
// are read on every call, and each fetch is a few tests and loads.
namespace detail {

// The argument slot itself, before reading through a reference; null when
// missing.
inline Value* slot(int position) {
  const Arguments& arguments = in_progress.arguments;
  if (position < 1 || static_cast<std::size_t>(position) > arguments.size()) return nullptr;
  return arguments[static_cast<std::size_t>(position) - 1];
}

// A string argument's own value; null for any other kind.
inline std::string* text_of(int position) {
  Value* value = slot(position);
  if (value == nullptr) return nullptr;
  // A string passed by value, the common case, is tested for first.
  if (std::string* text = value->if_string()) [[likely]]
    return text;
  Value* target = value->is_reference() ? value->reference().target : nullptr;
  return target != nullptr ? target->if_string() : nullptr;
}

inline std::int16_t low_16_bits(std::int32_t integer) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(integer));
}

// to_int16 for numbers at or outside the 32-bit range's ends, and
// non-finite ones; right for any number.
[[gnu::const]] std::int16_t to_int16_outside_32_bits(double number);

}  // namespace detail

// The call in progress; outside any call, one with no arguments whose
// result goes nowhere.
inline const Call& current_call() { return detail::in_progress; }

// The argument at 1-based `position`, read through a reference; NIL when
// missing.
inline const Value& arg(int position) {
  const Value* value = detail::slot(position);
  return value != nullptr ? value->read_through() : nil_value;
}

namespace detail {

// What a truncating conversion to 32 bits gives for a number outside that
// range (NaN included), and for -2^31 itself.
inline constexpr std::int32_t outside_32_bits = std::numeric_limits<std::int32_t>::min();

// `number` truncated toward zero when it lies inside the 32-bit range;
// outside_32_bits otherwise.
inline std::int32_t truncate_32_bits(double number) {
#if defined(__SSE2__)
  // One instruction both converts and tests.
  return _mm_cvttsd_si32(_mm_set_sd(number));
#else
  // The cast is defined while the value fits.
  return number > -2147483648.0 && number < 2147483648.0 ? static_cast<std::int32_t>(number)
                                                         : outside_32_bits;
#endif
}

}  // namespace detail

// The one conversion from a script number to a native integer: truncate
// toward zero and keep the low 16 bits as a signed value (70000 -> 4464,
// -1.9 -> -1). Non-finite numbers give 0.
inline std::int16_t to_int16(double number) {
  const std::int32_t truncated = detail::truncate_32_bits(number);
  if (truncated != detail::outside_32_bits) [[likely]]
    return detail::low_16_bits(truncated);
  return detail::to_int16_outside_32_bits(number);
}

namespace detail {
// arg_int for an argument that is not a number passed by value. Pure (it
// only reads): the call in progress is known unchanged after it, so a
// native function's fetches share their loads of it.
[[gnu::pure]] std::int16_t int_through(const Value* slot);
}  // namespace detail

// A numeric argument as an integer; 0 for a missing or non-numeric one.
// A number passed by value, the common case, is tested for first.
inline std::int16_t arg_int(int position) {
  const Value* value = detail::slot(position);
  const double* number = value != nullptr ? value->if_number() : nullptr;
  if (number != nullptr) [[likely]]
    return to_int16(*number);
  return detail::int_through(value);
}

namespace detail {
// arg_ints when any of the arguments is not a number passed by value.
// Out of line, so that the common path makes no call and saves nothing.
template <int... Positions>
[[gnu::noinline]] std::array<std::int16_t, sizeof...(Positions)> ints_one_by_one() {
  return {arg_int(Positions)...};
}
}  // namespace detail

// The numeric arguments at `Positions`, each as arg_int gives it. The
// common case, all of them present numbers passed by value inside the
// 32-bit range, makes no call; any other fetches them one by one.
template <int... Positions>
[[gnu::always_inline]] inline std::array<std::int16_t, sizeof...(Positions)> arg_ints() {
  constexpr int positions[] = {Positions...};
  static_assert(std::ranges::min(positions) >= 1);
  const Arguments& arguments = detail::in_progress.arguments;
  if (arguments.size() < static_cast<std::size_t>(std::ranges::max(positions))) [[unlikely]]
    return detail::ints_one_by_one<Positions...>();
  std::array<std::int16_t, sizeof...(Positions)> integers;
  for (std::size_t i = 0; i < integers.size(); ++i) {
    const Value* slot = arguments[static_cast<std::size_t>(positions[i]) - 1];
    const double* number = slot != nullptr ? slot->if_number() : nullptr;
    const std::int32_t truncated =
        number != nullptr ? detail::truncate_32_bits(*number) : detail::outside_32_bits;
    if (truncated == detail::outside_32_bits) [[unlikely]]
      return detail::ints_one_by_one<Positions...>();
    integers[i] = detail::low_16_bits(truncated);
  }
  return integers;
}

// The bytes of a character argument, not counting the NUL that follows
// them (they may hold NULs of their own); empty, with a null data(), for a
// missing or non-character one. They may be overwritten in place: the NUL
// after them and anything beyond belong to the runtime. arg_text is their
// address and arg_text_length their count.
inline std::span<char> arg_text_bytes(int position) {
  std::string* text = detail::text_of(position);
  return text != nullptr ? std::span<char>(*text) : std::span<char>();
}
inline char* arg_text(int position) { return arg_text_bytes(position).data(); }
inline std::size_t arg_text_length(int position) { return arg_text_bytes(position).size(); }

// Gives a by-reference argument the number `value`; does nothing when the
// argument was passed by value or is missing.
void store_int_arg(std::int16_t value, int position);

// The call's result becomes the number `value`.
void return_int(std::int16_t value);

}  // namespace textvid::binding
