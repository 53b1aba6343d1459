// Clipper's operators on values of every type, the slow paths of the
// dispatch loop (numbers with numbers are done inline there). Each leaves
// its result in `left`; a type mismatch raises an Argument error whose
// substitute becomes the result.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

#include "bytecode/opcodes.hpp"
#include "numeric_rules.hpp"
#include "vm/item.hpp"
#include "vm/run.hpp"

namespace textvid::vm {

// An operator's spelling and its error's subCode (BASE/subCode), one row
// per operator op.
struct OperatorInfo {
  bytecode::Op op;
  std::string_view spelling;
  std::int32_t arg_sub_code;
};
const OperatorInfo& operator_info(bytecode::Op op);

// + - * / % ** on any operands; `op` is one of ADD .. POW.
void binary_arithmetic(Run& run, bytecode::Op op, Item& left, const Item& right);
// = == <> < <= > >= $ ; the result a logical.
void comparison(Run& run, bytecode::Op op, Item& left, const Item& right);
void negate(Run& run, Item& operand);
void logical_not(Run& run, Item& operand);

// The remainder of two numbers with the dividend's sign, as fmod gives it:
// whole numbers short of 2^53 through the integer unit (fmod costs tens
// of nanoseconds), anything else through fmod. `b` is not zero.
inline double remainder_of(double a, double b) {
  constexpr double exact = 9007199254740992.0;  // 2^53
  if (std::fabs(a) < exact && std::fabs(b) < exact) {
    const auto whole_a = static_cast<std::int64_t>(a);
    const auto whole_b = static_cast<std::int64_t>(b);
    if (static_cast<double>(whole_a) == a && static_cast<double>(whole_b) == b) {
      const std::int64_t r = whole_a % whole_b;
      return r != 0 ? static_cast<double>(r) : std::copysign(0.0, a);
    }
  }
  return std::fmod(a, b);
}

// Numbers with numbers, inline for the loop's fast path too: finite
// results only. Gives false when the result is not finite or a division
// by zero; the caller raises then.
inline bool number_arithmetic(bytecode::Op op, const Item& left, const Item& right,
                              std::uint8_t set_decimals, Item& result) {
  using bytecode::Op;
  const double a = left.number();
  const double b = right.number();
  double value = 0;
  NumericOp kind = NumericOp::power;
  switch (op) {
    case Op::ADD:
      value = a + b;
      kind = NumericOp::add;
      break;
    case Op::SUB:
      value = a - b;
      kind = NumericOp::subtract;
      break;
    case Op::MUL:
      value = a * b;
      kind = NumericOp::multiply;
      break;
    case Op::DIV:
      if (b == 0) return false;
      value = a / b;
      kind = NumericOp::divide;
      break;
    case Op::MOD:
      if (b == 0) return false;
      value = remainder_of(a, b);
      kind = NumericOp::modulo;
      break;
    default: value = std::pow(a, b); break;
  }
  if (!std::isfinite(value)) return false;
  result = numeric_result(value, result_decimals(kind, left, right, set_decimals));
  return true;
}

// An error about the operands of `op`: Argument error, with them as :args.
Item operand_error(Run& run, bytecode::Op op, const Item& left, const Item* right);

}  // namespace textvid::vm
