#include "binding/call.hpp"

#include <cmath>

namespace textvid::binding {
namespace detail {

Call in_progress;

std::int16_t to_int16_outside_32_bits(double number) {
  if (!std::isfinite(number)) return 0;
  // fmod is exact, so even 1e300 keeps its true low 16 bits.
  const double low = std::fmod(std::trunc(number), 65536.0);
  return low_16_bits(static_cast<std::int32_t>(low));
}

std::int16_t int_through(const Value* slot) {
  if (slot == nullptr) return 0;
  const double* number = slot->read_through().if_number();
  return number != nullptr ? to_int16(*number) : 0;
}

}  // namespace detail

using detail::in_progress;
using detail::slot;

void store_int_arg(std::int16_t value, int position) {
  Value* value_slot = slot(position);
  if (value_slot == nullptr || !value_slot->is_reference()) return;
  Value* target = value_slot->reference().target;
  if (target != nullptr) *target = Value(static_cast<double>(value));
}

void return_int(std::int16_t value) {
  if (in_progress.result != nullptr) {
    *in_progress.result = Value(static_cast<double>(value));
  }
}

}  // namespace textvid::binding
