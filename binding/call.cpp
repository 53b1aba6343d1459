#include "binding/call.hpp"

#include <cmath>

namespace textvid::binding {
namespace {

Call no_call;
Call* in_progress = &no_call;

// The argument slot itself, before reading through a reference.
Value* slot(int position) {
  const Arguments& arguments = in_progress->arguments;
  if (position < 1 || static_cast<std::size_t>(position) > arguments.size()) {
    return nullptr;
  }
  return arguments[static_cast<std::size_t>(position) - 1];
}

// A string argument's own value; null for any other kind.
std::string* text_of(int position) {
  Value* value = slot(position);
  if (value == nullptr) return nullptr;
  Value* text = value->is_reference() ? value->reference().target : value;
  return text != nullptr && text->is_string() ? &text->string() : nullptr;
}

}  // namespace

void invoke(NativeFunction function, Arguments arguments, Value& result) {
  result = Nil{};
  Call call{arguments, &result};
  Call* outer = in_progress;
  in_progress = &call;
  function();
  in_progress = outer;
}

const Call& current_call() { return *in_progress; }

const Value& arg(int position) {
  static const Value nil;
  const Value* value = slot(position);
  return value != nullptr ? value->read_through() : nil;
}

std::int16_t to_int16(double number) {
  if (!std::isfinite(number)) return 0;
  // Below 2^63 in magnitude the conversion to 64 bits truncates toward
  // zero and keeps every integer bit; beyond, fmod (exact, but a library
  // call on every argument otherwise) brings even 1e300 down to its true
  // low 16 bits first. Either way those bits are what remains.
  const double whole = std::abs(number) < 0x1p63 ? number : std::fmod(number, 65536.0);
  const auto bits = static_cast<std::uint16_t>(static_cast<std::int64_t>(whole));
  return static_cast<std::int16_t>(bits);
}

std::int16_t arg_int(int position) {
  const Value& value = arg(position);
  return value.is_number() ? to_int16(value.number()) : 0;
}

char* arg_text(int position) {
  std::string* text = text_of(position);
  return text != nullptr ? text->data() : nullptr;
}

std::size_t arg_text_length(int position) {
  const std::string* text = text_of(position);
  return text != nullptr ? text->size() : 0;
}

void store_int_arg(std::int16_t value, int position) {
  Value* value_slot = slot(position);
  if (value_slot == nullptr || !value_slot->is_reference()) return;
  Value* target = value_slot->reference().target;
  if (target != nullptr) *target = static_cast<double>(value);
}

void return_int(std::int16_t value) {
  if (in_progress->result != nullptr) {
    *in_progress->result = static_cast<double>(value);
  }
}

}  // namespace textvid::binding
