// Variables named at run time and expressions in another work area. A
// macro's name is text pushed before MACRO_PUSH_VAR or MACRO_POP_VAR; a
// work area is a name or number pushed before AREA_SELECT, with
// AREA_RESTORE after the access or the expression.
#include "bytecode/opcodes.hpp"
#include "routine_generator.hpp"

namespace textvid::codegen {

using bytecode::MacroScope;
using bytecode::Op;

namespace {

bool is_memvar_alias(std::string_view alias) { return alias == "M" || alias == "MEMVAR"; }
bool is_field_alias(std::string_view alias) { return alias == "FIELD" || alias == "_FIELD"; }

}  // namespace

bool RoutineGenerator::run_time_place(NodeIndex index, RunTimePlace& place) const {
  const Node& n = node(index);
  place = RunTimePlace{};
  place.place = &n;
  switch (n.kind) {
    case NodeKind::macro:
    case NodeKind::macro_expr: place.name = index; return true;
    case NodeKind::macro_field: {
      place.name = n.a;
      place.scope = MacroScope::field;
      const Node& alias = node(n.b);
      if (alias.kind == NodeKind::alias && is_memvar_alias(name(alias.a))) {
        place.scope = MacroScope::memvar;
      } else if (alias.kind != NodeKind::alias || !is_field_alias(name(alias.a))) {
        place.area = n.b;
      }
      return true;
    }
    case NodeKind::field:
      // `alias->name` with a name written is PUSH_ALIASED; only an area
      // chosen at run time is selected around the access.
      if (n.b < 0 || node(n.b).kind == NodeKind::alias) return false;
      place.field = n.a;
      place.area = n.b;
      return true;
    default: return false;
  }
}

// The text of a macro that names a variable or routine: `&name` as it
// is written (its `&var` pieces expanded), `&(expr)` the expression's value.
void RoutineGenerator::name_text(NodeIndex index) {
  const Node& n = node(index);
  if (n.kind == NodeKind::macro) macro_text(n);
  else expression(n.a, Want::value);
}

// What selects a work area: an alias written (`alias->`), a macro's text
// (`&alias->`), or an expression's value, a name or a number (`(expr)->`).
void RoutineGenerator::area_value(NodeIndex index) {
  const Node& n = node(index);
  if (n.kind == NodeKind::alias) code().push_string(name(n.a));
  else if (n.kind == NodeKind::macro) macro_text(n);
  else expression(index, Want::value);
}

void RoutineGenerator::hold_place(RunTimePlace& place) {
  if (place.area != compiler::no_node) {
    area_value(place.area);
    place.area_slot = take_temporary();
    code().emit(Op::POP_LOCAL, place.area_slot);
  }
  if (place.name != compiler::no_node) {
    name_text(place.name);
    place.name_slot = take_temporary();
    code().emit(Op::POP_LOCAL, place.name_slot);
  }
  place.held = true;
}

void RoutineGenerator::release_place(RunTimePlace& place) {
  if (place.name != compiler::no_node) clear_temporary(place.name_slot);
  if (place.area != compiler::no_node) clear_temporary(place.area_slot);
  place.held = false;
}

void RoutineGenerator::place_access(RunTimePlace& place, Access access) {
  const Node& n = *place.place;
  if (access == Access::reference) {
    fail(n, "a variable named at run time cannot be passed by reference");
  }
  const bool push = access == Access::push;
  const bool area = place.area != compiler::no_node;
  if (area) {
    if (place.held) code().emit(Op::PUSH_LOCAL, place.area_slot);
    else area_value(place.area);
    at(n);
    code().emit(Op::AREA_SELECT);
  }
  if (place.name != compiler::no_node) {
    if (place.held) code().emit(Op::PUSH_LOCAL, place.name_slot);
    else name_text(place.name);
    at(n);
    code().emit(push ? Op::MACRO_PUSH_VAR : Op::MACRO_POP_VAR, static_cast<int>(place.scope));
  } else {
    at(n);
    symbol_op(push ? Op::PUSH_FIELD : Op::POP_FIELD, place.field);
  }
  if (area) code().emit(Op::AREA_RESTORE);
}

void RoutineGenerator::update_access(const Node& place, RunTimePlace& dynamic, Access access) {
  if (dynamic.held) place_access(dynamic, access);
  else variable(place, access);
}

// alias->(expr): the expression runs with the area selected; a BREAK out
// of it restores the area too (the VM's RECOVER does).
void RoutineGenerator::in_area(const Node& n, Want want) {
  area_value(n.a);
  at(n);
  code().emit(Op::AREA_SELECT);
  expression(n.b, want);
  code().emit(Op::AREA_RESTORE);
}

}  // namespace textvid::codegen
