/*
 * Carries out the VM's binary and unary operators on items in place: each operation writes its
 * result into the left (or only) operand, so the caller's slot holds the value afterwards. Numbers
 * go through number_arithmetic and the numeric rules. Strings, dates and NIL are handled here. Any
 * other pairing goes to operand_error, which raises an argument error through Run::raise and
 * stores whatever substitute the error block gives. The table below supplies each opcode's
 * spelling and subCode for those errors.
 */
#include "operators.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "numeric_rules.hpp"
#include "vm/limits.hpp"

namespace textvid::vm {
namespace {

using bytecode::Op;

// The subCodes follow the runtime's BASE error numbering.
constexpr std::array operators = {
    OperatorInfo{Op::ADD, "+", 1081},        OperatorInfo{Op::SUB, "-", 1082},
    OperatorInfo{Op::MUL, "*", 1083},        OperatorInfo{Op::DIV, "/", 1084},
    OperatorInfo{Op::MOD, "%", 1085},        OperatorInfo{Op::POW, "**", 1088},
    OperatorInfo{Op::NEG, "-", 1080},        OperatorInfo{Op::EXACT_EQ, "==", 1070},
    OperatorInfo{Op::EQ, "=", 1071},         OperatorInfo{Op::NE, "<>", 1072},
    OperatorInfo{Op::LT, "<", 1073},         OperatorInfo{Op::LE, "<=", 1074},
    OperatorInfo{Op::GT, ">", 1075},         OperatorInfo{Op::GE, ">=", 1076},
    OperatorInfo{Op::NOT, ".NOT.", 1077},    OperatorInfo{Op::AND_JUMP, ".AND.", 1078},
    OperatorInfo{Op::OR_JUMP, ".OR.", 1079}, OperatorInfo{Op::CONTAINS, "$", 1109},
};

// Assigning a fresh logical releases whatever heap object the left held.
void set_logical(Item& left, bool value) { left = Item::logical(value); }

// Bytes compared as unsigned, the shorter first when one starts the other.
int compare_bytes(std::string_view a, std::string_view b) {
  // memcmp is skipped when there are no common bytes; length then decides, so compare_bytes("ab",
  // "abc") is -1.
  const std::size_t common = std::min(a.size(), b.size());
  const int order = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
  if (order != 0) return order;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Only spaces count as blanks here; tabs and other bytes stay.
std::string_view without_trailing_blanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Strings in order, SET EXACT's way: with EXACT off, the left is compared
// only as far as the right goes (so "abc" = "ab", and anything = "");
// with EXACT on, both without their trailing blanks.
int compare_strings(std::string_view left, std::string_view right, bool exact) {
  // Worked cases: with EXACT off, "abc" vs "ab" compares "ab" with "ab" and gives 0, while "ab" vs
  // "abc" compares whole strings and gives -1. With EXACT on, "ab  " vs "ab" gives 0.
  if (exact) return compare_bytes(without_trailing_blanks(left), without_trailing_blanks(right));
  if (right.size() <= left.size()) return compare_bytes(left.substr(0, right.size()), right);
  return compare_bytes(left, right);
}

// A memo and a string count as one kind, so they compare with each other.
bool same_kind(const Item& a, const Item& b) {
  const Type ta = a.type() == Type::memo ? Type::string : a.type();
  const Type tb = b.type() == Type::memo ? Type::string : b.type();
  return ta == tb;
}

// The error is substitutable, so the error block's value becomes the operator's result.
Item raise_numeric(Run& run, GenCode code, std::int32_t sub_code, Op op, const Item& left,
                   const Item& right) {
  ErrorSpec spec;
  spec.code = code;
  spec.sub_code = sub_code;
  spec.operation = std::string(operator_info(op).spelling);
  spec.arguments = {left, right};
  spec.can_substitute = true;
  return run.raise(std::move(spec));
}

}  // namespace

// Linear search over the table; an opcode not listed falls back to the first entry ("+", 1081).
const OperatorInfo& operator_info(Op op) {
  for (const OperatorInfo& info : operators) {
    if (info.op == op) return info;
  }
  return operators[0];
}

// `right` is null for the unary operators, which report only their one argument.
Item operand_error(Run& run, Op op, const Item& left, const Item* right) {
  ErrorSpec spec;
  spec.code = GenCode::ARG;
  spec.sub_code = operator_info(op).arg_sub_code;
  spec.operation = std::string(operator_info(op).spelling);
  spec.arguments.push_back(left);
  if (right != nullptr) spec.arguments.push_back(*right);
  spec.can_substitute = true;
  return run.raise(std::move(spec));
}

// The result replaces `left`; `right` is only read.
void binary_arithmetic(Run& run, Op op, Item& left, const Item& right) {
  if (left.is_number() && right.is_number()) {
    Item result;
    if (number_arithmetic(op, left, right, run.decimals, result)) {
      left = std::move(result);
      return;
    }
    // number_arithmetic declined. A zero divisor for / or % is ZERODIV (subCode 1340 or 1341);
    // anything else is NUMOVERFLOW with the operator's subCode.
    const bool by_zero = (op == Op::DIV || op == Op::MOD) && right.number() == 0;
    // A division by zero, as Clipper does, by default gives zero.
    left = raise_numeric(run, by_zero ? GenCode::ZERODIV : GenCode::NUMOVERFLOW,
                         by_zero ? (op == Op::DIV ? 1340 : 1341) : operator_info(op).arg_sub_code,
                         op, left, right);
    return;
  }
  if (op == Op::ADD || op == Op::SUB) {
    if (left.is_string() && right.is_string()) {
      std::string_view tail = right.text();
      // Summed in size_t, so a 32-bit length cannot wrap. Example: 65000 + 600 > 65535, which
      // raises STROVERFLOW 1209 before anything is copied.
      if (std::size_t{left.string()->length} + tail.size() > max_string_length) {
        ErrorSpec spec;
        spec.code = GenCode::STROVERFLOW;
        spec.sub_code = 1209;
        spec.operation = std::string(operator_info(op).spelling);
        spec.arguments = {left, right};
        spec.can_substitute = true;
        left = run.raise(std::move(spec));
        return;
      }
      if (op == Op::ADD) {
        run.heap().append(left, tail);
        return;
      }
      // `-`: the left's trailing blanks move to the end.
      const std::string_view head = left.text();
      const std::string_view kept = without_trailing_blanks(head);
      // Example: "ab  " - "cd" keeps "ab", counts 2 blanks and gives "abcd  ".
      const std::size_t blanks = head.size() - kept.size();
      std::string joined;
      joined.reserve(head.size() + tail.size());
      joined.append(kept).append(tail).append(blanks, ' ');
      left = run.heap().make_string(joined);
      return;
    }
    if (left.is_date() && right.is_number()) {
      // Fractional days truncate toward zero: day 100 + 2.7 gives 102, and 100 - 2.7 gives 97.
      const double day = left.day() + (op == Op::ADD ? right.number() : -right.number());
      left = Item::date(static_cast<std::int32_t>(std::trunc(day)));
      return;
    }
    if (op == Op::ADD && left.is_number() && right.is_date()) {
      left = Item::date(static_cast<std::int32_t>(std::trunc(right.day() + left.number())));
      return;
    }
    if (op == Op::SUB && left.is_date() && right.is_date()) {
      // Date minus date is a count of days with integer width 10; it may be negative.
      left = Item::integer(left.day() - right.day());
      return;
    }
  }
  left = operand_error(run, op, left, &right);
}

void comparison(Run& run, Op op, Item& left, const Item& right) {
  // `left $ right` searches for the left inside the right. An empty left gives .F., so "" $ "abc"
  // is .F.
  if (op == Op::CONTAINS) {
    if (!left.is_string() || !right.is_string()) {
      left = operand_error(run, op, left, &right);
      return;
    }
    const std::string_view needle = left.text();
    set_logical(left, !needle.empty() && right.text().find(needle) != std::string_view::npos);
    return;
  }
  // NIL equals only NIL; arrays, blocks and objects are == only to
  // themselves.
  const bool equality = op == Op::EQ || op == Op::EXACT_EQ || op == Op::NE;
  // Handled before the kind check, so NIL = 5 is .F. rather than an error; < and > on NIL still
  // reach the kind check and raise.
  if (equality && (left.is_nil() || right.is_nil())) {
    const bool equal = left.is_nil() && right.is_nil();
    set_logical(left, op == Op::NE ? !equal : equal);
    return;
  }
  // Only == compares arrays, blocks and objects, by identity. = on them reaches the switch's
  // default and raises.
  if (op == Op::EXACT_EQ && left.heap_object() != nullptr && !left.is_string() &&
      same_kind(left, right)) {
    set_logical(left, left.heap_object() == right.heap_object());
    return;
  }
  if (!same_kind(left, right)) {
    left = operand_error(run, op, left, &right);
    return;
  }
  int order = 0;
  switch (left.type()) {
    case Type::number: {
      const double a = left.number(), b = right.number();
      order = a < b ? -1 : a > b ? 1 : 0;
      break;
    }
    case Type::date:
      order = left.day() < right.day() ? -1 : left.day() > right.day() ? 1 : 0;
      break;
    // .F. orders before .T.
    case Type::logical: order = int{left.logical()} - int{right.logical()}; break;
    case Type::string:
    case Type::memo:
      // == compares every byte and ignores SET EXACT, so "ab " == "ab" is .F. while "ab " = "ab"
      // is .T. with EXACT on.
      order = op == Op::EXACT_EQ ? compare_bytes(left.text(), right.text())
                                 : compare_strings(left.text(), right.text(), run.exact);
      break;
    default: left = operand_error(run, op, left, &right); return;
  }
  bool result = false;
  switch (op) {
    case Op::EQ:
    case Op::EXACT_EQ: result = order == 0; break;
    case Op::NE: result = order != 0; break;
    case Op::LT: result = order < 0; break;
    case Op::LE: result = order <= 0; break;
    case Op::GT: result = order > 0; break;
    // The default covers >=, the only comparison left.
    default: result = order >= 0; break;
  }
  set_logical(left, result);
}

void negate(Run& run, Item& operand) {
  if (operand.is_number()) {
    // The width and decimals carry over unchanged.
    operand = Item::number(-operand.number(), operand.width(), operand.decimals());
    return;
  }
  operand = operand_error(run, Op::NEG, operand, nullptr);
}

void logical_not(Run& run, Item& operand) {
  if (operand.is_logical()) {
    operand = Item::logical(!operand.logical());
    return;
  }
  operand = operand_error(run, Op::NOT, operand, nullptr);
}

}  // namespace textvid::vm
