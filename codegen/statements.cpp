// Routines and statements. Between statements the stack holds only what
// enclosing statements left there, which is nothing: a FOR keeps its
// variable in its slot and re-evaluates limit and step each pass, so every
// jump between statements meets the same depth.
#include "bytecode/opcodes.hpp"
#include "compiler/limits.hpp"
#include "routine_generator.hpp"

namespace textvid::codegen {

using bytecode::Op;
using compiler::max_arguments;

RoutineGenerator::RoutineGenerator(const compiler::ParsedFile& file, bytecode::Module& module,
                                   const compiler::Routine& routine)
    : file_(file), module_(module), routine_(routine) {}

void RoutineGenerator::at(const Node& n) {
  code().at(n.position.line, n.position.column, n.position.file);
}

void RoutineGenerator::fail(const Node& n, const std::string& message) const {
  fail_at(file_, n.position, message);
}

std::uint16_t RoutineGenerator::take_temporary() {
  Target& t = *target_;
  const std::uint32_t slot = std::uint32_t{t.first_temporary} + t.temporaries;
  if (slot >= bytecode::max_slots) {
    fail_at(file_, routine_.position, "a routine needs more than 65535 slots");
  }
  ++t.temporaries;
  if (t.temporaries > t.most_temporaries) t.most_temporaries = t.temporaries;
  return static_cast<std::uint16_t>(slot);
}

bytecode::Function RoutineGenerator::routine() {
  const auto params = static_cast<std::uint16_t>(routine_.parameters);
  const auto locals = static_cast<std::uint16_t>(routine_.frame_slots - routine_.parameters);
  bytecode::CodeBuilder builder(module_, name(routine_.name), params, locals);
  builder.set_static(routine_.is_static);
  builder.at(routine_.position.line, routine_.position.column, routine_.position.file);
  Target target;
  target.code = &builder;
  target.first_temporary = static_cast<std::uint16_t>(routine_.frame_slots);
  target_ = &target;
  statements(routine_.body);
  bytecode::Function function = builder.finish();
  // The temporaries are slots after the LOCALs, known only now.
  function.locals = static_cast<std::uint16_t>(function.locals + target.most_temporaries);
  return function;
}

bytecode::Function RoutineGenerator::static_initialiser(const std::string& function_name) {
  bytecode::CodeBuilder builder(module_, function_name, 0, 0);
  builder.set_static(true);
  Target target;
  target.code = &builder;
  target_ = &target;
  for (std::size_t slot = 0; slot < file_.statics.size(); ++slot) {
    const compiler::StaticVariable& variable = file_.statics[slot];
    if (variable.initial == compiler::no_node) continue;
    const Node& initial = node(variable.initial);
    if (initial.kind == NodeKind::dim) {
      dimensions(initial, 1);
    } else {
      expression(variable.initial, Want::value);
    }
    code().emit(Op::POP_STATIC, static_cast<std::int64_t>(slot));
  }
  bytecode::Function function = builder.finish();
  function.locals = target.most_temporaries;
  return function;
}

void RoutineGenerator::statements(NodeIndex index) {
  const Node& n = node(index);
  for (std::uint32_t i = 0; i < n.count; ++i) statement(child(n, i));
}

void RoutineGenerator::statement(NodeIndex index) {
  const Node& n = node(index);
  at(n);
  // Every statement counts a step, so a run's step limit holds.
  code().emit(Op::STATEMENT);
  switch (n.kind) {
    case NodeKind::statements: statements(index); return;
    case NodeKind::if_:
    case NodeKind::case_: if_statement(n); return;
    case NodeKind::while_: while_statement(n); return;
    case NodeKind::for_: for_statement(n); return;
    case NodeKind::sequence: sequence_statement(n); return;
    case NodeKind::exit:
    case NodeKind::loop: loop_control(n); return;
    case NodeKind::break_:
      if (n.a >= 0) expression(n.a, Want::value);
      else code().emit(Op::PUSH_NIL);
      at(n);
      code().emit(Op::BREAK);
      return;
    case NodeKind::return_:
      if (n.a >= 0) expression(n.a, Want::value);
      else code().emit(Op::PUSH_NIL);
      at(n);
      code().emit(Op::RETURN);
      return;
    case NodeKind::quit: code().emit(Op::QUIT); return;
    case NodeKind::private_:
    case NodeKind::public_: memvar_statement(n); return;
    case NodeKind::parameters: parameters_statement(n); return;
    case NodeKind::dim: {
      dimensions(n, 1);
      variable(node(child(n, 0)), Access::pop);
      return;
    }
    default: expression(index, Want::effect); return;
  }
}

// IF and DO CASE alike: (condition, block) pairs, an absent condition
// being ELSE or OTHERWISE.
void RoutineGenerator::if_statement(const Node& n) {
  bytecode::CodeBuilder::Label end = code().label();
  for (std::uint32_t i = 0; i + 1 < n.count; i += 2) {
    const NodeIndex condition = child(n, i);
    if (condition == compiler::no_node) {
      statements(child(n, i + 1));
      break;
    }
    bytecode::CodeBuilder::Label next = code().label();
    expression(condition, Want::value);
    at(node(condition));
    code().jump(Op::JUMP_FALSE, next);
    statements(child(n, i + 1));
    code().jump(Op::JUMP, end);
    code().bind(next);
  }
  code().bind(end);
}

void RoutineGenerator::while_statement(const Node& n) {
  Target::Loop loop{code().label(), code().label(), target_->sequences};
  code().bind(loop.next);
  // A pass counts a step even when the body is empty, so the step limit
  // ends `DO WHILE .T.; ENDDO`.
  at(n);
  code().emit(Op::STATEMENT);
  expression(n.a, Want::value);
  at(node(n.a));
  code().jump(Op::JUMP_FALSE, loop.exit);
  target_->loops.push_back(loop);
  statements(n.b);
  target_->loops.pop_back();
  code().jump(Op::JUMP, loop.next);
  code().bind(loop.exit);
}

// FOR v := start TO limit [STEP step]: limit and step are evaluated again
// at every test, and step at every increment, as Clipper does.
void RoutineGenerator::for_statement(const Node& n) {
  const Node& counter = node(child(n, 0));
  const NodeIndex limit = child(n, 2);
  const NodeIndex step = child(n, 3);
  auto push_step = [&] {
    if (step >= 0) expression(step, Want::value);
    else code().emit(Op::PUSH_INT, 1);
  };
  expression(child(n, 1), Want::value);
  variable(counter, Access::pop);

  Target::Loop loop{code().label(), code().label(), target_->sequences};
  bytecode::CodeBuilder::Label test = code().label();
  code().bind(test);
  at(n);
  code().emit(Op::STATEMENT);  // as for DO WHILE: a pass is a step
  variable(counter, Access::push);
  expression(limit, Want::value);
  push_step();
  at(n);
  code().jump(Op::FOR_TEST, loop.exit);
  target_->loops.push_back(loop);
  statements(child(n, 4));
  target_->loops.pop_back();
  code().bind(loop.next);
  const compiler::Variable* own = nullptr;
  // In place when nothing runs between reading the counter and adding.
  if (counter.kind == NodeKind::local && (step < 0 || reads_alike(node(step)))) {
    own = &routine_.variables[static_cast<std::size_t>(counter.a)];
    if (own->block != target_->block) own = nullptr;
  }
  if (own != nullptr) {
    push_step();
    at(n);
    code().emit(Op::ADD_LOCAL, own->slot);
  } else {
    variable(counter, Access::push);
    push_step();
    at(n);
    code().emit(Op::ADD);
    variable(counter, Access::pop);
  }
  code().jump(Op::JUMP, test);
  code().bind(loop.exit);
}

// BEGIN SEQUENCE: a BREAK anywhere below, in this routine or a routine it
// calls, comes to RECOVER with its value on the stack.
void RoutineGenerator::sequence_statement(const Node& n) {
  bytecode::CodeBuilder::Label recover = code().label();
  bytecode::CodeBuilder::Label end = code().label();
  code().jump(Op::SEQ_BEGIN, recover);
  ++target_->sequences;
  statements(child(n, 0));
  --target_->sequences;
  code().jump(Op::SEQ_END, end);
  code().bind(recover);
  const NodeIndex using_variable = child(n, 1);
  if (using_variable >= 0) {
    variable(node(using_variable), Access::pop);
  } else {
    code().emit(Op::POP);
  }
  if (child(n, 2) >= 0) statements(child(n, 2));
  code().bind(end);
}

// EXIT and LOOP leave the BEGIN SEQUENCEs opened inside the loop first:
// each SEQ_END ends one, the last jumps on.
void RoutineGenerator::loop_control(const Node& n) {
  const Target::Loop& loop = target_->loops.back();
  const bytecode::CodeBuilder::Label to = n.kind == NodeKind::exit ? loop.exit : loop.next;
  for (int open = target_->sequences - loop.sequences; open > 0; --open) {
    if (open == 1) {
      code().jump(Op::SEQ_END, to);
      return;
    }
    bytecode::CodeBuilder::Label next = code().label();
    code().jump(Op::SEQ_END, next);
    code().bind(next);
  }
  code().jump(Op::JUMP, to);
}

// PRIVATE and PUBLIC: each item a memvar, `name := value` or `name[dims]`.
// The value is computed before the variable exists, so it may read the
// one of that name it hides.
void RoutineGenerator::memvar_statement(const Node& n) {
  const Op declare = n.kind == NodeKind::public_ ? Op::PUBLIC : Op::PRIVATE;
  for (std::uint32_t i = 0; i < n.count; ++i) {
    const Node& item = node(child(n, i));
    NodeIndex target_index = child(n, i);
    bool valued = true;
    switch (item.kind) {
      case NodeKind::assign:
        target_index = item.a;
        expression(item.b, Want::value);
        break;
      case NodeKind::dim:
        target_index = child(item, 0);
        dimensions(item, 1);
        break;
      default: valued = false; break;
    }
    const Node& target = node(target_index);
    if (target.kind == NodeKind::memvar) {
      at(target);
      symbol_op(declare, target.a);
      if (valued) symbol_op(Op::POP_MEMVAR, target.a);
      continue;
    }
    if (target.kind != NodeKind::macro && target.kind != NodeKind::macro_expr) {
      fail(target, "PRIVATE and PUBLIC declare memvars only");
    }
    // `PRIVATE &name`: the name is text at run time, the value (when
    // given) already on the stack beneath it.
    name_text(target_index);
    if (valued) code().emit(Op::DUP);
    at(target);
    code().emit(Op::MACRO_DECLARE, declare == Op::PUBLIC ? 1 : 0);
    if (valued) code().emit(Op::MACRO_POP_VAR, static_cast<int>(bytecode::MacroScope::memvar));
  }
}

// PARAMETERS takes the arguments in turn; a call passes 255 at most.
void RoutineGenerator::parameters_statement(const Node& n) {
  for (std::uint32_t i = 0; i < n.count; ++i) {
    const Node& parameter = node(child(n, i));
    if (i + 1 > max_arguments) fail(parameter, "more than 255 PARAMETERS");
    at(parameter);
    code().emit(Op::PARAMETER, code().symbol_ref(name(parameter.a)), i + 1);
  }
}

}  // namespace textvid::codegen
