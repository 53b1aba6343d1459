// The one place that decides the display width and decimals an
// operator's numeric result carries (SET FIXED OFF, as Clipper documents):
//   + -      the decimals of the operand with more of them
//   *        the sum of the operands' decimals
//   / **     SET DECIMALS
//   %        as + and -
// The width is ten places for the integer part (more when the value needs
// them), then the point and the decimals, as a computed number prints.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "vm/item.hpp"

namespace textvid::vm {

enum class NumericOp : std::uint8_t { add, subtract, multiply, divide, modulo, power };

inline constexpr std::uint8_t max_decimals = 15;

inline std::uint8_t result_decimals(NumericOp op, const Item& left, const Item& right,
                                    std::uint8_t set_decimals) {
  switch (op) {
    case NumericOp::add:
    case NumericOp::subtract:
    case NumericOp::modulo: return std::max(left.decimals(), right.decimals());
    case NumericOp::multiply:
      return static_cast<std::uint8_t>(
          std::min<int>(left.decimals() + right.decimals(), max_decimals));
    case NumericOp::divide:
    case NumericOp::power: return set_decimals;
  }
  return 0;
}

// Powers of ten a double holds exactly, 10^9 up: a magnitude's digits are
// found among them without log10 (a sum past 10^9 is common in a loop).
inline constexpr double exact_powers_of_ten[] = {1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

inline std::uint8_t result_width(double value, std::uint8_t decimals) {
  int integer_digits = 10;
  const double magnitude = std::fabs(value);
  if (magnitude >= 1e9) {
    // floor(log10(magnitude)) + 1 digits, and one place for the sign;
    // beyond what a width holds, 255.
    int exponent = 9;
    while (exponent < 22 && magnitude >= exact_powers_of_ten[exponent - 8]) ++exponent;
    if (exponent == 22) exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    integer_digits = std::min(255, exponent + 2);
  }
  return static_cast<std::uint8_t>(
      std::min(255, integer_digits + (decimals > 0 ? decimals + 1 : 0)));
}

inline Item numeric_result(double value, std::uint8_t decimals) {
  return Item::number(value, result_width(value, decimals), decimals);
}

}  // namespace textvid::vm
