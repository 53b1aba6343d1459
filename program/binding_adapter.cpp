#include "binding_adapter.hpp"

#include <algorithm>
#include <cstring>
#include <span>

#include "binding/call.hpp"
#include "binding/native_error.hpp"
#include "program/binding_native.hpp"
#include "run_host.hpp"
#include "vm/errors.hpp"

namespace textvid::program {
namespace {

// What the binding's functions read: NIL, numbers, logicals and strings.
// Dates, arrays, blocks and objects count as NIL there (0, or no text).
void take(binding::Value& value, std::string& text, const vm::Item& item) {
  if (item.is_number()) {
    value = binding::Value(item.number());
  } else if (item.is_string()) {
    text.assign(item.text());
    value = binding::Value(std::move(text));  // moves the buffer: no allocation
  } else if (item.is_logical()) {
    value = binding::Value(item.logical());
  } else {
    value = binding::Value();
  }
}

// Integers, as the binding's functions make them, get the width Clipper
// gives an integer.
vm::Item number_item(double number) {
  return vm::Item::number(number, 10,
                          number == static_cast<double>(static_cast<std::int64_t>(number)) ? 0 : 2);
}

// A string argument's bytes back into the VM's string, where the function
// changed them (SAVESCR fills its buffer in place; the others only read).
// Passed by value, the string the argument shares with the caller's
// variable takes them, so the variable holds the saved cells as the
// original runtime lends a variable's own string; a string literal's bytes
// (frozen) never change: the call worked on a copy of them, as on a fresh
// literal. Passed with `@`, the variable's string, made its own first.
void write_back(vm::Args& args, std::uint32_t index, const std::string& bytes) {
  const vm::Item& item = args[index];
  if (!item.is_string()) return;
  if (args.variable(index) == nullptr && item.string()->frozen) return;
  const std::size_t length = std::min<std::size_t>(bytes.size(), item.text().size());
  if (std::memcmp(item.text().data(), bytes.data(), length) == 0) return;
  const std::span<char> target = args.variable(index) != nullptr
                                     ? args.text_bytes(index)
                                     : std::span<char>(item.string()->bytes(), length);
  std::memcpy(target.data(), bytes.data(), std::min(length, target.size()));
}

}  // namespace

void call_binding(vm::Run& run, vm::Args& args, binding::NativeFunction function,
                  CellsVisited cells) {
  const std::uint32_t count = args.count();
  // The work, before any of it is done: past the step limit (or on a
  // Ctrl+C the host sees) the call does not happen.
  std::uint64_t work = cells != nullptr ? cells(args) : 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (args[i].is_string()) work += args[i].text().size();
  }
  run.charge_work(work);
  BindingScratch& scratch = host_of(run).scratch();
  if (scratch.slots.size() < count) {
    scratch.values.resize(count);
    scratch.references.resize(count);
    scratch.slots.resize(count);
    scratch.texts.resize(count);
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    binding::Value& value = scratch.values[i];
    take(value, scratch.texts[i], args[i]);
    if (args.variable(i) != nullptr) {
      scratch.references[i] = binding::Value(binding::Reference{&value});
      scratch.slots[i] = &scratch.references[i];
    } else {
      scratch.slots[i] = &value;
    }
  }

  try {
    binding::invoke(function, std::span<binding::Value* const>(scratch.slots.data(), count),
                    scratch.result);
  } catch (const binding::NativeError& error) {
    vm::ErrorSpec spec;
    spec.description = error.what();
    args.set_result(run.raise(std::move(spec)));
    return;
  }

  for (std::uint32_t i = 0; i < count; ++i) {
    binding::Value& value = scratch.values[i];
    if (std::string* text = value.if_string()) {
      write_back(args, i, *text);
      scratch.texts[i] = std::move(*text);  // the buffer waits for the next call
    } else if (vm::Item* variable = args.variable(i); variable != nullptr && value.is_number()) {
      // A number stored by reference (MOUSEKEY's row and column).
      if (!variable->is_number() || variable->number() != value.number()) {
        *variable = number_item(value.number());
      }
    }
  }
  if (const double* number = scratch.result.if_number()) {
    args.set_result(number_item(*number));
  } else if (scratch.result.is_logical()) {
    args.set_result(vm::Item::logical(scratch.result.logical()));
  } else if (std::string* text = scratch.result.if_string()) {
    args.set_result(run.make_string(*text));
  }
}

}  // namespace textvid::program
