// The call in progress and the operations a native function uses on it:
// fetch an argument, store into a by-reference argument, set the result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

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

// Runs `function` with `arguments` as the call in progress. `result` is set
// to NIL first and holds whatever the function returned afterwards.
// Allocates nothing. The module's functions never throw; a runtime function
// may, and the call in progress is then the outer one again.
void invoke(NativeFunction function, Arguments arguments, Value& result);

// The call in progress; outside any call, one with no arguments whose
// result goes nowhere.
const Call& current_call();

// The argument at 1-based `position`, read through a reference; NIL when
// missing.
const Value& arg(int position);

// The one conversion from a script number to a native integer: truncate
// toward zero and keep the low 16 bits as a signed value (70000 -> 4464,
// -1.9 -> -1). Non-finite numbers give 0.
std::int16_t to_int16(double number);

// A numeric argument as an integer; 0 for a missing or non-numeric one.
std::int16_t arg_int(int position);

// The bytes of a character argument, followed by a NUL; null for a missing
// or non-character one. The bytes may be overwritten in place, but only the
// first arg_text_length(position) of them: the NUL after them and anything
// beyond belong to the runtime.
char* arg_text(int position);
std::size_t arg_text_length(int position);

// Gives a by-reference argument the number `value`; does nothing when the
// argument was passed by value or is missing.
void store_int_arg(std::int16_t value, int position);

// The call's result becomes the number `value`.
void return_int(std::int16_t value);

}  // namespace textvid::binding
