// Variables, routines and work areas named at run time: `&name := v`,
// `PRIVATE &name`, `&name(args)`, `alias->(expr)`. A name's text is
// checked and looked up each time, with no compiling: a memvar's symbol
// and a routine's target are kept by name, so each distinct name is
// resolved once. LOCALs and STATICs have no names at run time, so no
// macro reaches them.
#include "bytecode/names.hpp"
#include "run_state.hpp"
#include "vm/run.hpp"

namespace textvid::vm {
namespace {

using bytecode::MacroScope;

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool starts_name(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool within_name(char c) { return starts_name(c) || (c >= '0' && c <= '9'); }

// The name `text` spells, blanks around it aside (a name read from a
// table's field is padded); empty when it spells none.
std::string_view name_in(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  if (text.empty() || !starts_name(text.front())) return {};
  for (const char c : text) {
    if (!within_name(c)) return {};
  }
  return text;
}

// The error for a macro's value that names nothing: a value that is no
// string, or text that is no name.
ErrorSpec no_name_error(const Item& text) {
  ErrorSpec spec;
  if (!text.is_string()) {
    spec.code = GenCode::ARG;
    spec.sub_code = 1065;
    spec.operation = "&";
    spec.arguments = {text};
    return spec;
  }
  spec.code = GenCode::SYNTAX;
  spec.sub_code = 1449;
  spec.operation = std::string(text.text().substr(0, 64));
  spec.description = "Syntax error: not a variable's name";
  return spec;
}

}  // namespace

Run::Symbol* Run::macro_symbol(Item& text, bool reading) {
  if (text.is_string()) {
    const std::string_view name = name_in(text.text());
    if (!name.empty()) {
      const std::size_t known = symbols_.size();
      Symbol* symbol = symbols_[intern_symbol(name)].get();
      // A new name stays for the run's rest: charged like what it holds.
      if (symbols_.size() != known) heap_.charge(sizeof(Symbol) + 2 * symbol->name.size() + 32);
      return symbol;
    }
  }
  ErrorSpec spec = no_name_error(text);
  spec.can_substitute = reading;
  spec.can_default = !reading;
  Item value = raise(std::move(spec));
  if (reading) text = std::move(value);
  return nullptr;
}

// name -- value
void Run::macro_push_var(MacroScope scope) {
  Symbol* symbol = macro_symbol(top_[-1], true);
  if (symbol == nullptr) return;  // the substitute took the name's place
  Item value;
  if (scope == MacroScope::field) {
    const FieldAccess::Result result = fields_ != nullptr
                                           ? fields_->read({}, symbol->name, heap_, value)
                                           : FieldAccess::Result::no_field;
    if (result != FieldAccess::Result::done) value = field_error(result, {}, *symbol, true);
  } else {
    read_variable(*symbol, value, scope != MacroScope::memvar);
  }
  top_[-1] = std::move(value);
}

// v name --
void Run::macro_pop_var(MacroScope scope) {
  if (Symbol* symbol = macro_symbol(top_[-1], false)) {
    const Item value = top_[-2];
    if (scope == MacroScope::field) {
      const FieldAccess::Result result = fields_ != nullptr
                                             ? fields_->assign({}, symbol->name, value)
                                             : FieldAccess::Result::no_field;
      if (result != FieldAccess::Result::done) field_error(result, {}, *symbol, false);
    } else {
      assign_variable(*symbol, value, scope != MacroScope::memvar);
    }
  }
  (--top_)->clear();
  (--top_)->clear();
}

// name -- ; as PRIVATE and PUBLIC do for a name written in the code.
void Run::macro_declare(bool is_public) {
  if (Symbol* symbol = macro_symbol(top_[-1], false)) {
    if (!is_public) {
      new_private(*symbol, Item());
    } else if (symbol->cell == nullptr) {
      Item cell = heap_.make_cell(Item::logical(false));
      symbol->cell = static_cast<Cell*>(cell.heap_object());
      ++symbol->cell->refs;
    }
  }
  (--top_)->clear();
}

Run::Target Run::call_target(const std::string& name) {
  Target target;
  target.name = name;
  const auto known = public_functions_.find(bytecode::significant_name(name));
  if (known == public_functions_.end()) return target;
  const bytecode::CallTarget& call = known->second;
  if (call.kind == bytecode::CallTarget::Kind::script) {
    target.function = &program_.modules[call.module].functions[call.function];
    target.module = call.module;
    target.constants = constants_of(*target.function);
  } else {
    target.native = natives_[call.function].function;
  }
  return target;
}

const Run::Target& Run::macro_target(std::string_view name) {
  std::string key = bytecode::significant_name(name);
  auto found = macro_calls_.find(key);
  if (found == macro_calls_.end()) {
    heap_.charge(sizeof(Target) + 2 * key.size() + name.size() + 64);
    auto target = std::make_unique<Target>(call_target(std::string(name)));
    found = macro_calls_.emplace(std::move(key), std::move(target)).first;
  }
  return *found->second;
}

// name a1 .. an -- result. True when a script routine's frame was pushed
// (its RETURN leaves the result); else the result is on the stack.
bool Run::macro_call(std::uint32_t arguments) {
  Item* const name_at = top_ - arguments - 1;
  const std::string_view name = name_at->is_string() ? name_in(name_at->text()) : "";
  if (name.empty()) {
    ErrorSpec spec = no_name_error(*name_at);
    if (name_at->is_string()) spec.description = "Syntax error: not a routine's name";
    spec.can_substitute = true;
    Item value = raise(std::move(spec));
    while (top_ > name_at) (--top_)->clear();
    *top_++ = std::move(value);
    return false;
  }
  const Target& target = macro_target(name);
  // The arguments move down into the name's place, as CALL has them.
  for (std::uint32_t i = 0; i < arguments; ++i) name_at[i] = std::move(name_at[i + 1]);
  (--top_)->clear();
  if (target.function != nullptr) {
    push_frame(*target.function, target.module, nullptr, top_ - arguments, arguments,
               target.constants);
    return true;
  }
  if (target.native != nullptr) call_native(target.native, arguments);
  else undefined_function(target, arguments);
  return false;
}

// alias --
void Run::area_select() {
  const Item alias = std::move(top_[-1]);
  (--top_)->clear();
  AreaMark mark;
  mark.selected = areas_ != nullptr && (alias.is_string() || alias.is_number()) &&
                  areas_->select(alias, mark.previous);
  if (!mark.selected) {
    ErrorSpec spec;
    spec.code = GenCode::NOALIAS;
    spec.sub_code = 1002;
    if (alias.is_string()) spec.operation = std::string(alias.text().substr(0, 64));
    spec.arguments = {alias};
    spec.can_default = true;  // then the expression runs where it is
    raise(std::move(spec));
  }
  area_marks_.push_back(mark);
}

void Run::area_restore() {
  if (area_marks_.empty()) fail("AREA_RESTORE with no area selected");
  const AreaMark mark = area_marks_.back();
  area_marks_.pop_back();
  if (mark.selected && areas_ != nullptr) areas_->restore(mark.previous);
}

// A BREAK left `alias->(...)`s unfinished: innermost first, each selects
// again the area before it, so the outermost's is left selected.
void Run::restore_areas(std::uint32_t mark) {
  while (area_marks_.size() > mark) area_restore();
}

}  // namespace textvid::vm
