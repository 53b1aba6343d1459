// Expressions. Each leaves its value on the stack when it is wanted and
// nothing otherwise; an instruction that can fail is written at the
// position of the operator or call it comes from, so a run-time error
// points there.
#include <cassert>
#include <cmath>

#include "bytecode/opcodes.hpp"
#include "compiler/limits.hpp"
#include "routine_generator.hpp"

namespace textvid::codegen {

using bytecode::Op;

std::uint8_t literal_width(double value, std::uint16_t decimals) {
  double integer = std::floor(std::fabs(value));
  int digits = 1;
  while (integer >= 10 && digits < 255) {
    integer = std::floor(integer / 10);
    ++digits;
  }
  int width = std::max(digits, 10);
  if (decimals > 0) width += 1 + decimals;
  return static_cast<std::uint8_t>(std::min(width, 255));
}

void RoutineGenerator::finish(Want want) {
  if (want == Want::effect) code().emit(Op::POP);
}

void RoutineGenerator::expression(NodeIndex index, Want want) {
  const Node& n = node(index);
  switch (n.kind) {
    case NodeKind::nil: code().emit(Op::PUSH_NIL); return finish(want);
    case NodeKind::logical:
      code().emit(n.a != 0 ? Op::PUSH_TRUE : Op::PUSH_FALSE);
      return finish(want);
    case NodeKind::number: number(n); return finish(want);
    case NodeKind::string:
      code().push_string(file_.strings[static_cast<std::size_t>(n.a)]);
      return finish(want);
    case NodeKind::array: return array(n, want);
    case NodeKind::block: return block(index, want);

    case NodeKind::local:
    case NodeKind::static_:
    case NodeKind::field:
    case NodeKind::memvar:
    case NodeKind::dynamic:
    case NodeKind::macro_field: variable(n, Access::push); return finish(want);
    case NodeKind::macro:
      macro_text(n);
      at(n);
      code().emit(Op::MACRO);
      return finish(want);
    case NodeKind::macro_expr:
      expression(n.a, Want::value);
      at(n);
      code().emit(Op::MACRO);
      return finish(want);
    case NodeKind::in_area: return in_area(n, want);
    case NodeKind::alias: fail(n, "a work area's alias is no value");

    case NodeKind::call: return call(n, want);
    case NodeKind::function:
      fail(n, "a function's name is no value");  // the parser makes it a callee only
    case NodeKind::send: return send(n, want);
    case NodeKind::index:
      expression(n.a, Want::value);
      expression(n.b, Want::value);
      at(n);
      code().emit(Op::ARRAY_GET);
      return finish(want);
    case NodeKind::reference: variable(node(n.a), Access::reference); return finish(want);
    case NodeKind::iif: return iif(n, want);
    case NodeKind::expression_list:
      for (std::uint32_t i = 0; i < n.count; ++i) {
        expression(child(n, i), i + 1 == n.count ? want : Want::effect);
      }
      return;
    case NodeKind::negate:
      expression(n.a, Want::value);
      at(n);
      code().emit(Op::NEG);
      return finish(want);
    case NodeKind::positive:
      // Unary plus leaves its operand as it is; the VM has no operation
      // that checks it is a number.
      expression(n.a, want);
      return;
    case NodeKind::not_:
      expression(n.a, Want::value);
      at(n);
      code().emit(Op::NOT);
      return finish(want);

    case NodeKind::pre_increment: return step(n, Op::ADD, true, want);
    case NodeKind::pre_decrement: return step(n, Op::SUB, true, want);
    case NodeKind::post_increment: return step(n, Op::ADD, false, want);
    case NodeKind::post_decrement: return step(n, Op::SUB, false, want);

    case NodeKind::add: return binary(n, Op::ADD, want);
    case NodeKind::subtract: return binary(n, Op::SUB, want);
    case NodeKind::multiply: return binary(n, Op::MUL, want);
    case NodeKind::divide: return binary(n, Op::DIV, want);
    case NodeKind::modulo: return binary(n, Op::MOD, want);
    case NodeKind::power: return binary(n, Op::POW, want);
    case NodeKind::equal: return binary(n, Op::EQ, want);
    case NodeKind::exactly_equal: return binary(n, Op::EXACT_EQ, want);
    case NodeKind::not_equal: return binary(n, Op::NE, want);
    case NodeKind::less: return binary(n, Op::LT, want);
    case NodeKind::less_equal: return binary(n, Op::LE, want);
    case NodeKind::greater: return binary(n, Op::GT, want);
    case NodeKind::greater_equal: return binary(n, Op::GE, want);
    case NodeKind::contains: return binary(n, Op::CONTAINS, want);
    case NodeKind::and_: return logical(n, Op::AND_JUMP, want);
    case NodeKind::or_: return logical(n, Op::OR_JUMP, want);

    case NodeKind::assign: return assign(n, want);
    case NodeKind::add_assign: return compound(n, Op::ADD, want);
    case NodeKind::subtract_assign: return compound(n, Op::SUB, want);
    case NodeKind::multiply_assign: return compound(n, Op::MUL, want);
    case NodeKind::divide_assign: return compound(n, Op::DIV, want);
    case NodeKind::modulo_assign: return compound(n, Op::MOD, want);
    case NodeKind::power_assign: return compound(n, Op::POW, want);
    case NodeKind::dim:
      dimensions(n, 1);
      if (want == Want::value) code().emit(Op::DUP);
      variable(node(child(n, 0)), Access::pop);
      return;

    default:
      fail(n,
           std::string("a statement where an expression belongs: ") + compiler::node_name(n.kind));
  }
}

void RoutineGenerator::number(const Node& n) {
  const compiler::NumberLiteral& literal = file_.numbers[static_cast<std::size_t>(n.a)];
  const auto decimals = static_cast<std::uint8_t>(std::min<std::uint16_t>(literal.decimals, 255));
  code().push_number(literal.value, literal_width(literal.value, decimals), decimals);
}

void RoutineGenerator::binary(const Node& n, Op op, Want want) {
  expression(n.a, Want::value);
  const Node& right = node(n.b);
  if (right.kind == NodeKind::number) {
    // A literal right operand folds into the operator where it can.
    const compiler::NumberLiteral& literal = file_.numbers[static_cast<std::size_t>(right.a)];
    const auto decimals = static_cast<std::uint8_t>(std::min<std::uint16_t>(literal.decimals, 255));
    at(n);
    code().operate_with_number(op, literal.value, literal_width(literal.value, decimals), decimals);
  } else {
    expression(n.b, Want::value);
    at(n);
    code().emit(op);
  }
  finish(want);
}

// .AND. and .OR. stop at the first operand that decides them.
void RoutineGenerator::logical(const Node& n, Op jump, Want want) {
  bytecode::CodeBuilder::Label end = code().label();
  expression(n.a, Want::value);
  at(n);
  code().jump(jump, end);
  expression(n.b, Want::value);
  code().bind(end);
  finish(want);
}

void RoutineGenerator::iif(const Node& n, Want want) {
  bytecode::CodeBuilder::Label otherwise = code().label();
  bytecode::CodeBuilder::Label end = code().label();
  expression(child(n, 0), Want::value);
  at(n);
  code().jump(Op::JUMP_FALSE, otherwise);
  expression(child(n, 1), want);
  code().jump(Op::JUMP, end);
  code().bind(otherwise);
  expression(child(n, 2), want);
  code().bind(end);
}

// An argument left out passes NIL; `@name` the variable itself.
void RoutineGenerator::argument(NodeIndex index) {
  if (index == compiler::no_node) {
    code().emit(Op::PUSH_NIL);
  } else {
    expression(index, Want::value);
  }
}

void RoutineGenerator::call(const Node& n, Want want) {
  const Node& callee = node(child(n, 0));
  const std::uint32_t arguments = n.count - 1;
  if (callee.kind != NodeKind::function) {
    // `&name(args)` and `DO &name` / `DO (expr)`: the routine's name is
    // known only at run time; the VM looks it up as the linker would.
    name_text(child(n, 0));
    for (std::uint32_t i = 1; i < n.count; ++i) argument(child(n, i));
    at(n);
    code().emit(Op::MACRO_CALL, arguments);
    return finish(want);
  }
  if (name(callee.a) == "BREAK" && arguments <= 1) {
    // BREAK([value]), as error blocks call it: the BREAK statement in an
    // expression. It never gives a value; the NIL after it keeps the
    // stack's count for the code that follows it.
    if (arguments == 1) argument(child(n, 1));
    else code().emit(Op::PUSH_NIL);
    at(n);
    code().emit(Op::BREAK);
    code().emit(Op::PUSH_NIL);
    return finish(want);
  }
  for (std::uint32_t i = 1; i < n.count; ++i) argument(child(n, i));
  at(n);
  code().call(name(callee.a), static_cast<std::uint8_t>(arguments));
  finish(want);
}

void RoutineGenerator::send(const Node& n, Want want) {
  for (std::uint32_t i = 0; i < n.count; ++i) argument(child(n, i));
  at(n);
  code().send(name(n.b), static_cast<std::uint8_t>(n.count - 1));
  finish(want);
}

void RoutineGenerator::array(const Node& n, Want want) {
  for (std::uint32_t i = 0; i < n.count; ++i) expression(child(n, i), Want::value);
  at(n);
  code().emit(Op::ARRAY_NEW, n.count);
  finish(want);
}

// `name[d1, d2]` in LOCAL, STATIC, PRIVATE and PUBLIC: ARRAY(d1, d2), the
// runtime library's function, as the original compiler does it.
void RoutineGenerator::dimensions(const Node& n, std::uint32_t first) {
  if (n.count - first > compiler::max_arguments) fail(n, "more than 255 dimensions");
  for (std::uint32_t i = first; i < n.count; ++i) expression(child(n, i), Want::value);
  at(n);
  code().call("ARRAY", static_cast<std::uint8_t>(n.count - first));
}

// A codeblock: a prototype of its own, whose cells hold the variables it
// uses from around it (so they outlive the routine's frame).
void RoutineGenerator::block(NodeIndex index, Want want) {
  const Node& n = node(index);
  const compiler::BlockInfo& info = routine_.blocks[static_cast<std::size_t>(n.b)];
  Target inner;
  inner.block = n.b;
  inner.captures = block_captures(file_, routine_, index);
  std::vector<bytecode::Capture> captures;
  for (const std::int32_t variable : inner.captures) {
    const compiler::Variable& v = routine_.variables[static_cast<std::size_t>(variable)];
    if (v.block == target_->block) {
      captures.push_back({bytecode::Capture::From::local, static_cast<std::uint16_t>(v.slot)});
      continue;
    }
    // The maker captures it too: it lies outside the maker as well.
    std::uint16_t cell = 0;
    while (cell < target_->captures.size() && target_->captures[cell] != variable) ++cell;
    assert(cell < target_->captures.size());
    captures.push_back({bytecode::Capture::From::cell, cell});
  }
  at(n);
  bytecode::CodeBuilder builder =
      code().block(static_cast<std::uint16_t>(info.parameters), 0, std::move(captures));
  inner.code = &builder;
  inner.first_temporary = static_cast<std::uint16_t>(info.parameters);
  Target* const outer = target_;
  target_ = &inner;
  if (n.count == 0) code().emit(Op::PUSH_NIL);
  for (std::uint32_t i = 0; i < n.count; ++i) {
    expression(child(n, i), i + 1 == n.count ? Want::value : Want::effect);
  }
  code().emit(Op::RETURN);
  target_ = outer;
  bytecode::Function function = builder.finish();
  function.locals = inner.most_temporaries;
  const std::uint16_t prototype = code().add_block(std::move(function));
  at(n);
  code().emit(Op::MAKE_BLOCK, prototype);
  finish(want);
}

// A macro's text at run time: its literal pieces and the values of its
// `&name` pieces joined. `&name.` alone is just the variable's value.
void RoutineGenerator::macro_text(const Node& n) {
  const std::vector<MacroPiece> pieces = macro_pieces(file_.strings[static_cast<std::size_t>(n.a)]);
  bool first = true;
  for (const MacroPiece& piece : pieces) {
    if (!piece.is_name) {
      code().push_string(piece.text);
    } else {
      const std::int32_t variable = macro_local(file_, routine_, target_->block, piece.text);
      at(n);
      const std::int32_t slot = variable < 0 ? macro_static(file_, routine_, piece.text) : -1;
      if (variable >= 0) {
        Node use = n;
        use.kind = NodeKind::local;
        use.a = variable;
        local(use, Access::push);
      } else if (slot >= 0) {
        code().emit(Op::PUSH_STATIC, slot);
      } else if (macro_memvar(file_, routine_, piece.text)) {
        code().named(Op::PUSH_MEMVAR, piece.text);
      } else {
        code().named(Op::PUSH_VAR, piece.text);
      }
    }
    if (!first) {
      at(n);
      code().emit(Op::ADD);
    }
    first = false;
  }
}

}  // namespace textvid::codegen
