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
  result = Value();
  Call call{arguments, &result};
  // Restores the outer call even when a runtime function throws.
  struct Restore {
    Call* outer;
    ~Restore() { in_progress = outer; }
  } restore{in_progress};
  in_progress = &call;
  function();
}

const Call& current_call() { return *in_progress; }

const Value& arg(int position) {
  static const Value nil;
  const Value* value = slot(position);
  return value != nullptr ? value->read_through() : nil;
}

std::int16_t to_int16(double number) {
  // The cast truncates toward zero; it is defined while the value fits.
  if (number > -2147483648.0 && number < 2147483648.0) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::int32_t>(number)));
  }
  if (!std::isfinite(number)) return 0;
  // fmod is exact, so even 1e300 keeps its true low 16 bits.
  const double low = std::fmod(std::trunc(number), 65536.0);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::int32_t>(low)));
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
  if (target != nullptr) *target = Value(static_cast<double>(value));
}

void return_int(std::int16_t value) {
  if (in_progress->result != nullptr) {
    *in_progress->result = Value(static_cast<double>(value));
  }
}

}  // namespace textvid::binding
