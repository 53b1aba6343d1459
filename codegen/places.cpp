// Variables and assignment. A variable is read, assigned (from the top of
// the stack) or passed by reference; an element `a[i]` and an instance
// variable `o:x` are assigned through their container, which is evaluated
// once: compound forms push a plain array and index twice and keep others
// in temporary slots; an object stays on the stack.
#include <cassert>

#include "bytecode/opcodes.hpp"
#include "routine_generator.hpp"

namespace textvid::codegen {

using bytecode::Op;

namespace {

// What reads, assigns and passes by reference each kind of variable.
struct AccessOps {
  Op push;
  Op pop;
  Op reference;
};
constexpr AccessOps slot_ops{Op::PUSH_LOCAL, Op::POP_LOCAL, Op::PUSH_LOCAL_REF};
constexpr AccessOps cell_ops{Op::PUSH_CELL, Op::POP_CELL, Op::PUSH_CELL_REF};
constexpr AccessOps static_ops{Op::PUSH_STATIC, Op::POP_STATIC, Op::PUSH_STATIC_REF};
constexpr AccessOps memvar_ops{Op::PUSH_MEMVAR, Op::POP_MEMVAR, Op::PUSH_MEMVAR_REF};
// Undeclared: a field of the current work area, else a memvar; `@` passes
// the memvar (made a PRIVATE when there is none).
constexpr AccessOps dynamic_ops{Op::PUSH_VAR, Op::POP_VAR, Op::PUSH_MEMVAR_REF};

Op op_for(const AccessOps& ops, Access access) {
  switch (access) {
    case Access::push: return ops.push;
    case Access::pop: return ops.pop;
    case Access::reference: return ops.reference;
  }
  return ops.push;
}

}  // namespace

bool RoutineGenerator::is_variable(const Node& n) const {
  switch (n.kind) {
    case NodeKind::local:
    case NodeKind::static_:
    case NodeKind::field:
    case NodeKind::memvar:
    case NodeKind::dynamic: return true;
    default: return false;
  }
}

// A temporary lets go of what it held (an array, a string), so nothing
// lives longer than the program's own variables keep it, then is free.
void RoutineGenerator::clear_temporary(std::uint16_t slot) {
  code().emit(Op::PUSH_NIL);
  code().emit(Op::POP_LOCAL, slot);
  release_temporary();
}

void RoutineGenerator::symbol_op(Op op, std::int32_t name_id) { code().named(op, name(name_id)); }

// A routine's variable, seen from the code being written: its own slot
// when it belongs to it (the routine's parameters and LOCALs in the
// routine, a block's parameters in the block), else one of the block's
// cells.
void RoutineGenerator::local(const Node& n, Access access) {
  const compiler::Variable& v = routine_.variables[static_cast<std::size_t>(n.a)];
  at(n);
  if (v.block == target_->block) {
    code().emit(op_for(slot_ops, access), v.slot);
    return;
  }
  const std::vector<std::int32_t>& captures = target_->captures;
  // block_captures listed every variable the block uses from outside.
  std::size_t cell = 0;
  while (cell < captures.size() && captures[cell] != n.a) ++cell;
  assert(cell < captures.size());
  code().emit(op_for(cell_ops, access), static_cast<std::int64_t>(cell));
}

void RoutineGenerator::variable(const Node& n, Access access) {
  at(n);
  switch (n.kind) {
    case NodeKind::local: return local(n, access);
    case NodeKind::static_: code().emit(op_for(static_ops, access), n.a); return;
    case NodeKind::memvar: return symbol_op(op_for(memvar_ops, access), n.a);
    case NodeKind::dynamic: return symbol_op(op_for(dynamic_ops, access), n.a);
    case NodeKind::field: {
      if (n.b >= 0 && node(n.b).kind != NodeKind::alias) break;  // an area chosen at run time
      if (access == Access::reference) fail(n, "a field cannot be passed by reference");
      const bool push = access == Access::push;
      if (n.b < 0) return symbol_op(push ? Op::PUSH_FIELD : Op::POP_FIELD, n.a);
      code().emit(push ? Op::PUSH_ALIASED : Op::POP_ALIASED, code().symbol_ref(name(node(n.b).a)),
                  code().symbol_ref(name(n.a)));
      return;
    }
    case NodeKind::macro:
    case NodeKind::macro_expr:
    case NodeKind::macro_field: break;
    default: fail(n, "not a variable");
  }
  // A name or work area given at run time.
  RunTimePlace place;
  run_time_place(static_cast<NodeIndex>(&n - file_.nodes.data()), place);
  place_access(place, access);
}

// Whether pushing `n` twice in a row gives the same value and runs
// nothing: a LOCAL or STATIC (never a field or memvar, whose lookup may
// fail and raise twice), a literal.
bool RoutineGenerator::reads_alike(const Node& n) const {
  switch (n.kind) {
    case NodeKind::local:
    case NodeKind::static_:
    case NodeKind::number:
    case NodeKind::string:
    case NodeKind::logical:
    case NodeKind::nil: return true;
    default: return false;
  }
}

// a := b, the value left when wanted.
void RoutineGenerator::assign(const Node& n, Want want) {
  const Node& place = node(n.a);
  if (place.kind == NodeKind::index) return element_update(place, n.b, Op::NOP, false, want);
  if (place.kind == NodeKind::send) return send_update(place, n.b, Op::NOP, false, want);
  expression(n.b, Want::value);
  if (want == Want::value) code().emit(Op::DUP);
  variable(place, Access::pop);
}

// a op= b: a is read once, before b.
void RoutineGenerator::compound(const Node& n, Op op, Want want) {
  const Node& place = node(n.a);
  if (place.kind == NodeKind::index) return element_update(place, n.b, op, false, want);
  if (place.kind == NodeKind::send) return send_update(place, n.b, op, false, want);
  RunTimePlace dynamic;
  if (run_time_place(n.a, dynamic)) hold_place(dynamic);
  else if (!is_variable(place)) fail(place, "not a variable");
  const bool own_local =
      place.kind == NodeKind::local &&
      routine_.variables[static_cast<std::size_t>(place.a)].block == target_->block;
  if (op == Op::ADD && want == Want::effect && own_local && reads_alike(node(n.b))) {
    // `s += x` on a LOCAL grows a string in place. ADD_LOCAL reads the
    // variable after x, so x must be one that runs no code (a block's
    // code could change the variable).
    expression(n.b, Want::value);
    at(n);
    code().emit(Op::ADD_LOCAL, routine_.variables[static_cast<std::size_t>(place.a)].slot);
    return;
  }
  update_access(place, dynamic, Access::push);
  expression(n.b, Want::value);
  at(n);
  code().emit(op);
  if (want == Want::value) code().emit(Op::DUP);
  update_access(place, dynamic, Access::pop);
  if (dynamic.held) release_place(dynamic);
}

// ++a, a++, --a, a--: one added or taken; the value before (postfix) or
// after (prefix) left when wanted.
void RoutineGenerator::step(const Node& n, Op op, bool prefix, Want want) {
  const Node& place = node(n.a);
  if (place.kind == NodeKind::index)
    return element_update(place, compiler::no_node, op, prefix, want);
  if (place.kind == NodeKind::send) return send_update(place, compiler::no_node, op, prefix, want);
  RunTimePlace dynamic;
  if (run_time_place(n.a, dynamic)) hold_place(dynamic);
  else if (!is_variable(place)) fail(place, "not a variable");
  update_access(place, dynamic, Access::push);
  if (!prefix && want == Want::value) code().emit(Op::DUP);
  code().emit(Op::PUSH_INT, 1);
  at(n);
  code().emit(op);
  if (prefix && want == Want::value) code().emit(Op::DUP);
  update_access(place, dynamic, Access::pop);
  if (dynamic.held) release_place(dynamic);
}

// a[i] := v, a[i] op= v, a[i]++ and the like. `op` is NOP for a plain
// assignment; `value` is absent for ++ and --. The array and the index are
// evaluated once, into temporaries, then ARRAY_SET a i new.
void RoutineGenerator::element_update(const Node& place, NodeIndex value, Op op, bool prefix,
                                      Want want) {
  if (op == Op::NOP) {
    expression(place.a, Want::value);
    expression(place.b, Want::value);
    expression(value, Want::value);
    if (want == Want::value) {
      const std::uint16_t result = take_temporary();
      code().emit(Op::DUP);
      code().emit(Op::POP_LOCAL, result);
      at(place);
      code().emit(Op::ARRAY_SET);
      code().emit(Op::PUSH_LOCAL, result);
      clear_temporary(result);
    } else {
      at(place);
      code().emit(Op::ARRAY_SET);
    }
    return;
  }
  // Operands that read the same twice with nothing run between (a
  // variable, a literal) are simply pushed twice; others go through
  // temporaries.
  const bool twice = reads_alike(node(place.a)) && reads_alike(node(place.b));
  const std::uint16_t array = twice ? 0 : take_temporary();
  const std::uint16_t index = twice ? 0 : take_temporary();
  if (twice) {
    for (int i = 0; i < 2; ++i) {
      expression(place.a, Want::value);
      expression(place.b, Want::value);
    }
  } else {
    expression(place.a, Want::value);
    code().emit(Op::POP_LOCAL, array);
    expression(place.b, Want::value);
    code().emit(Op::POP_LOCAL, index);
    code().emit(Op::PUSH_LOCAL, array);
    code().emit(Op::PUSH_LOCAL, index);
    code().emit(Op::PUSH_LOCAL, array);
    code().emit(Op::PUSH_LOCAL, index);
  }
  at(place);
  code().emit(Op::ARRAY_GET);  // a i old
  std::uint16_t result = 0;
  const bool keep_old = value == compiler::no_node && !prefix && want == Want::value;
  if (keep_old) {
    result = take_temporary();
    code().emit(Op::DUP);
    code().emit(Op::POP_LOCAL, result);
  }
  if (value == compiler::no_node) code().emit(Op::PUSH_INT, 1);
  else expression(value, Want::value);
  at(place);
  code().emit(op);  // a i new
  if (!keep_old && want == Want::value) {
    result = take_temporary();
    code().emit(Op::DUP);
    code().emit(Op::POP_LOCAL, result);
  }
  at(place);
  code().emit(Op::ARRAY_SET);
  if (want == Want::value) {
    code().emit(Op::PUSH_LOCAL, result);
    clear_temporary(result);
  }
  if (!twice) {
    release_temporary();
    clear_temporary(array);
  }
}

// o:x := v sends `_x` with v, which gives v back; the compound forms read
// `x` first, the object kept on the stack between the two sends.
void RoutineGenerator::send_update(const Node& place, NodeIndex value, Op op, bool prefix,
                                   Want want) {
  if (place.count != 1) fail(place, "a method call cannot be assigned");
  const std::string setter = "_" + name(place.b);
  expression(child(place, 0), Want::value);
  if (op == Op::NOP) {
    expression(value, Want::value);
  } else {
    code().emit(Op::DUP);
    at(place);
    code().send(name(place.b), 0);  // o old
    std::uint16_t old = 0;
    const bool keep_old = value == compiler::no_node && !prefix && want == Want::value;
    if (keep_old) {
      old = take_temporary();
      code().emit(Op::DUP);
      code().emit(Op::POP_LOCAL, old);
    }
    if (value == compiler::no_node) code().emit(Op::PUSH_INT, 1);
    else expression(value, Want::value);
    at(place);
    code().emit(op);
    if (keep_old) {
      code().send(setter, 1);
      code().emit(Op::POP);
      code().emit(Op::PUSH_LOCAL, old);
      clear_temporary(old);
      return;
    }
  }
  at(place);
  code().send(setter, 1);
  finish(want);
}

}  // namespace textvid::codegen
