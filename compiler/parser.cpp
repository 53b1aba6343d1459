#include "parser.hpp"

#include <algorithm>

#include "charset/ascii.hpp"
#include "compiler/limits.hpp"

namespace textvid::compiler {

Parser::Parser(std::string_view text, const SourceMap& map, const ParseOptions& options)
    : lexer_(text, options.encoding), map_(map), options_(options) {
  look_[0] = lexer_.next();
  look_[1] = lexer_.next();
  if (options_.start_name.empty()) {
    options_.start_name = start_procedure_name(map_.locate(1, 1).file);
  }
}

// file -> statement* {routine} end_of_file
// The statements before the first routine form the start procedure;
// the declarations among them of STATIC, FIELD and MEMVAR hold file-wide.
ParsedFile Parser::run() {
  start_.is_start = true;
  start_.kind = RoutineKind::procedure;
  start_.position = position(peek().position);
  start_.name = name_id(options_.start_name);
  const TextPosition first = peek().position;
  std::vector<NodeIndex> prelude = body();
  start_used_ = !prelude.empty() || !start_.variables.empty();
  start_.body = add_list(NodeKind::statements, first, prelude);
  while (!at(TokenKind::end_of_file)) routine();
  if (start_used_) {
    file_.start = static_cast<std::int32_t>(file_.routines.size());
    file_.routines.push_back(std::move(start_));
  }
  return std::move(file_);
}

// Tokens ----------------------------------------------------------------

Token Parser::take() {
  Token token = std::move(look_[0]);
  look_[0] = std::move(look_[1]);
  look_[1] = look_[0].kind == TokenKind::end_of_file ? look_[0] : lexer_.next();
  return token;
}

bool Parser::accept(TokenKind kind) {
  if (!at(kind)) return false;
  take();
  return true;
}

Token Parser::expect(TokenKind kind, const char* what) {
  if (!at(kind))
    fail_at(peek().position, std::string("expected ") + what + ", found " + describe(peek()));
  return take();
}

std::string Parser::describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::name:
    case TokenKind::macro: return "'" + token.text + "'";
    case TokenKind::number: return "a number";
    case TokenKind::string: return "a string";
    case TokenKind::end_of_line: return "end of line";
    case TokenKind::end_of_file: return "end of file";
    default: return std::string("'") + spelling(token.kind) + "'";
  }
}

void Parser::end_statement() {
  if (!at(TokenKind::end_of_line)) {
    fail_at(peek().position, "expected end of statement, found " + describe(peek()));
  }
  take();
}

// What follows ENDIF, ENDDO, ENDCASE and END on their line is a comment,
// as old programs write it (`ENDDO WHILE .T.`, `END SEQUENCE`).
void Parser::skip_rest_of_statement() {
  while (!at(TokenKind::end_of_line) && !at(TokenKind::end_of_file)) take();
  accept(TokenKind::end_of_line);
}

bool Parser::word_is(std::size_t ahead, Keyword keyword) const {
  return peek(ahead).kind == TokenKind::name && peek(ahead).keyword == keyword;
}

Keyword Parser::statement_keyword(std::size_t ahead) const {
  const Token& word = peek(ahead);
  if (word.kind != TokenKind::name) return Keyword::none;
  const Keyword keyword = word.keyword;
  switch (peek(ahead + 1).kind) {
    // `next := 1`, `end[2] = 3`, `field->x = 2`: a variable of that name.
    case TokenKind::assign:
    case TokenKind::plus_assign:
    case TokenKind::minus_assign:
    case TokenKind::star_assign:
    case TokenKind::slash_assign:
    case TokenKind::percent_assign:
    case TokenKind::power_assign:
    case TokenKind::arrow:
    case TokenKind::colon:
    case TokenKind::equal:
    case TokenKind::left_bracket: return Keyword::none;
    // After a keyword that an expression follows, these start it
    // (`IF ++n > 3`, `RETURN (x)`); after any other, the word is a
    // variable or a function (`exit()`, `loop++`).
    case TokenKind::increment:
    case TokenKind::decrement:
    case TokenKind::left_paren: return takes_expression(keyword) ? keyword : Keyword::none;
    default: return keyword;
  }
}

// routine start -> [STATIC] (FUNCTION|PROCEDURE) name
bool Parser::at_routine_start() const {
  const Keyword keyword = statement_keyword();
  if (keyword == Keyword::function || keyword == Keyword::procedure) return true;
  return keyword == Keyword::static_ &&
         (word_is(1, Keyword::function) || word_is(1, Keyword::procedure));
}

// Nodes -----------------------------------------------------------------

SourcePosition Parser::position(TextPosition at) {
  const SourceLocation location = map_.locate(at.line, at.column);
  // Most positions are in the file of the one before.
  if (file_.files.empty() || location.file != file_.files[last_file_index_]) {
    const auto [it, added] = file_ids_.try_emplace(std::string(location.file), file_.files.size());
    if (added) {
      if (file_.files.size() == max_source_files) {
        fail_at(at, "text from more than " + std::to_string(max_source_files) + " files");
      }
      file_.files.emplace_back(location.file);
    }
    last_file_index_ = static_cast<std::uint16_t>(it->second);
  }
  return {last_file_index_, location.line, location.column};
}

NodeIndex Parser::add(NodeKind kind, TextPosition at, std::int32_t a, std::int32_t b, int depth) {
  if (depth > max_expression_depth) fail_at(at, "expression nested too deeply");
  Node node;
  node.kind = kind;
  node.a = a;
  node.b = b;
  node.position = position(at);
  file_.nodes.push_back(node);
  text_positions_.push_back(at);
  depths_.push_back(static_cast<std::uint16_t>(depth));
  return static_cast<NodeIndex>(file_.nodes.size() - 1);
}

int Parser::depth(NodeIndex index) const {
  return index < 0 ? 0 : depths_[static_cast<std::size_t>(index)];
}

NodeIndex Parser::add_list(NodeKind kind, TextPosition at, const std::vector<NodeIndex>& children,
                           std::int32_t b) {
  int deepest = 0;
  for (NodeIndex child : children) deepest = std::max(deepest, depth(child));
  const auto start = static_cast<std::int32_t>(file_.lists.size());
  file_.lists.insert(file_.lists.end(), children.begin(), children.end());
  const NodeIndex index = add(kind, at, start, b, deepest + 1);
  node(index).count = static_cast<std::uint32_t>(children.size());
  return index;
}

std::int32_t Parser::name_id(std::string_view written) {
  std::string name = charset::upper_ascii(written.substr(0, significant_name_chars));
  const auto [it, added] =
      name_ids_.try_emplace(name, static_cast<std::int32_t>(file_.names.size()));
  if (added) file_.names.push_back(std::move(name));
  return it->second;
}

std::int32_t Parser::string_id(std::string text) {
  file_.strings.push_back(std::move(text));
  return static_cast<std::int32_t>(file_.strings.size() - 1);
}

// Routines --------------------------------------------------------------

// routine -> [STATIC] (FUNCTION|PROCEDURE) name ['(' [name {',' name}] ')'] eol body
void Parser::routine() {
  if (!at_routine_start()) {
    // body() stops only at a routine or the end.
    fail_at(peek().position, "expected FUNCTION or PROCEDURE, found " + describe(peek()));
  }
  building_ = Routine{};
  if (statement_keyword() == Keyword::static_) {
    take();
    building_.is_static = true;
  }
  const Token keyword = take();
  building_.kind =
      keyword.keyword == Keyword::function ? RoutineKind::function : RoutineKind::procedure;
  const Token name = expect(TokenKind::name, "the routine's name");
  building_.name = name_id(name.text);
  building_.position = position(name.position);
  if (file_.routines.size() == max_routines) {
    fail_at(name.position, "more than " + std::to_string(max_routines) + " routines in a file");
  }
  const auto routine_index = static_cast<std::int32_t>(file_.routines.size());
  const bool taken = (start_used_ && building_.name == start_.name) ||
                     !routine_names_.try_emplace(building_.name, routine_index).second;
  if (taken) {
    fail_at(name.position,
            file_.names[static_cast<std::size_t>(building_.name)] + " is defined twice");
  }
  current_ = &building_;
  in_start_ = false;
  routine_scope_.clear();
  executable_seen_ = false;
  if (accept(TokenKind::left_paren)) {
    if (!at(TokenKind::right_paren)) {
      do {
        const Token parameter = expect(TokenKind::name, "a parameter's name");
        check_new_frame_slot(parameter.position);
        const std::int32_t variable =
            declare_variable(parameter, VariableKind::parameter, building_.frame_slots++);
        bind(parameter, building_.variables[static_cast<std::size_t>(variable)].name,
             Binding{Binding::Kind::local, variable, -1}, false);
        ++building_.parameters;
      } while (accept(TokenKind::comma));
    }
    expect(TokenKind::right_paren, "')' after the parameters");
  }
  end_statement();
  const TextPosition start = peek().position;
  const std::vector<NodeIndex> statements = body();
  building_.body = add_list(NodeKind::statements, start, statements);
  file_.routines.push_back(std::move(building_));
  current_ = &start_;
}

// body -> {declaration} {statement}, up to the next routine or the end;
// PARAMETERS may come among the declarations.
std::vector<NodeIndex> Parser::body() {
  std::vector<NodeIndex> statements;
  while (!at(TokenKind::end_of_file) && !at_routine_start()) {
    const std::vector<NodeIndex> more = block_statements();
    statements.insert(statements.end(), more.begin(), more.end());
    if (at(TokenKind::end_of_file) || at_routine_start()) break;
    statement();  // a closer without its opener: reports it
  }
  return statements;
}

bool Parser::is_declaration(Keyword keyword) const {
  return keyword == Keyword::local || keyword == Keyword::static_ || keyword == Keyword::field ||
         keyword == Keyword::memvar;
}

void Parser::declaration(std::vector<NodeIndex>& statements) {
  const Token& word = peek();
  const Keyword keyword = word.keyword;
  if (executable_seen_ || statement_nesting_ > 0) {
    fail_at(word.position,
            std::string(spelling(keyword)) + " must come before the executable statements");
  }
  switch (keyword) {
    case Keyword::local: local_declaration(statements); break;
    case Keyword::static_: static_declaration(); break;
    default: field_or_memvar_declaration(keyword); break;
  }
}

void Parser::check_new_frame_slot(TextPosition at) {
  if (current().frame_slots == max_locals) {
    fail_at(at, "more than " + std::to_string(max_locals) + " parameters and locals");
  }
}

std::int32_t Parser::declare_variable(const Token& name, VariableKind kind, std::int32_t slot) {
  Variable variable;
  variable.name = name_id(name.text);
  variable.kind = kind;
  variable.slot = slot;
  variable.block = current_block_;
  variable.position = position(name.position);
  current().variables.push_back(variable);
  return static_cast<std::int32_t>(current().variables.size() - 1);
}

// A routine's names are declared once each; a file-wide one once in the
// file. PRIVATE, PUBLIC and PARAMETERS may name a memvar again.
void Parser::bind(const Token& name, std::int32_t id, Binding binding, bool file_wide) {
  Scope& scope = file_wide ? file_scope_ : routine_scope_;
  const auto [it, added] = scope.try_emplace(id, binding);
  if (added) return;
  if (it->second.kind == Binding::Kind::memvar && binding.kind == Binding::Kind::memvar &&
      binding.index == -1) {
    return;
  }
  fail_at(name.position, file_.names[static_cast<std::size_t>(id)] + " is declared twice");
}

// dimensions -> '[' expr {',' expr} ']' {'[' expr {',' expr} ']'}
std::vector<NodeIndex> Parser::dimensions() {
  std::vector<NodeIndex> sizes;
  while (accept(TokenKind::left_bracket)) {
    do {
      sizes.push_back(expression());
    } while (accept(TokenKind::comma));
    expect(TokenKind::right_bracket, "']' after the dimensions");
  }
  return sizes;
}

// LOCAL name [dimensions | ':=' expr] {',' ...}
// Each initial value becomes an assignment at the routine's start.
void Parser::local_declaration(std::vector<NodeIndex>& statements) {
  take();
  do {
    const Token name = expect(TokenKind::name, "a variable's name after LOCAL");
    check_new_frame_slot(name.position);
    const std::int32_t index = declare_variable(name, VariableKind::local, current().frame_slots++);
    const std::int32_t id = current().variables[static_cast<std::size_t>(index)].name;
    bind(name, id, Binding{Binding::Kind::local, index, -1}, false);
    const NodeIndex target = add(NodeKind::local, name.position, index);
    const std::vector<NodeIndex> sizes = dimensions();
    if (!sizes.empty()) {
      if (at(TokenKind::assign)) fail_at(peek().position, "an array with dimensions takes no ':='");
      std::vector<NodeIndex> children{target};
      children.insert(children.end(), sizes.begin(), sizes.end());
      statements.push_back(add_list(NodeKind::dim, name.position, children));
    } else if (at(TokenKind::assign)) {
      const Token op = take();
      const NodeIndex value = expression();
      statements.push_back(add(NodeKind::assign, op.position, target, value,
                               std::max(depth(target), depth(value)) + 1));
    }
  } while (accept(TokenKind::comma));
  end_statement();
}

// STATIC name [dimensions | ':=' constant] {',' ...}
// Before the first routine a STATIC is the file's, else its routine's; all
// are slots of the file, set once before the program starts.
void Parser::static_declaration() {
  take();
  do {
    const Token name = expect(TokenKind::name, "a variable's name after STATIC");
    StaticVariable variable;
    variable.name = name_id(name.text);
    variable.routine = in_start_ ? -1 : static_cast<std::int32_t>(file_.routines.size());
    variable.position = position(name.position);
    const auto slot = static_cast<std::int32_t>(file_.statics.size());
    bind(name, variable.name, Binding{Binding::Kind::static_, slot, -1}, in_start_);
    if (!in_start_) {
      declare_variable(name, VariableKind::static_, slot);
    }
    const std::vector<NodeIndex> sizes = dimensions();
    if (!sizes.empty()) {
      if (at(TokenKind::assign)) fail_at(peek().position, "an array with dimensions takes no ':='");
      for (NodeIndex size : sizes) check_constant(size);
      std::vector<NodeIndex> children{no_node};
      children.insert(children.end(), sizes.begin(), sizes.end());
      variable.initial = add_list(NodeKind::dim, name.position, children);
    } else if (accept(TokenKind::assign)) {
      variable.initial = expression();
      check_constant(variable.initial);
    }
    file_.statics.push_back(variable);
  } while (accept(TokenKind::comma));
  end_statement();
}

// A STATIC's initial value is known when the program is compiled:
// literals, and arrays of them.
void Parser::check_constant(NodeIndex index) {
  const Node& n = file_.nodes[static_cast<std::size_t>(index)];
  switch (n.kind) {
    case NodeKind::nil:
    case NodeKind::logical:
    case NodeKind::number:
    case NodeKind::string: return;
    case NodeKind::array:
      for (std::uint32_t i = 0; i < n.count; ++i) check_constant(file_.child(n, i));
      return;
    default: fail_at(text_position(index), "a STATIC's initial value must be a constant");
  }
}

// FIELD name {',' name} [IN alias]   MEMVAR name {',' name}
void Parser::field_or_memvar_declaration(Keyword keyword) {
  take();
  std::vector<Token> names;
  do {
    names.push_back(expect(TokenKind::name, "a name"));
  } while (accept(TokenKind::comma));
  std::int32_t alias = -1;
  if (keyword == Keyword::field && word_is(0, Keyword::in)) {
    take();
    alias = name_id(expect(TokenKind::name, "an alias after IN").text);
  }
  end_statement();
  for (const Token& name : names) {
    const VariableKind kind =
        keyword == Keyword::field ? VariableKind::field : VariableKind::memvar;
    const Binding::Kind binding =
        keyword == Keyword::field ? Binding::Kind::field : Binding::Kind::memvar;
    Variable variable;
    variable.name = name_id(name.text);
    variable.kind = kind;
    variable.alias = alias;
    variable.position = position(name.position);
    // MEMVAR declares once; only PRIVATE and the like may repeat it.
    bind(name, variable.name, Binding{binding, 0, alias}, in_start_);
    if (in_start_) {
      file_.file_declarations.push_back(variable);
    } else {
      current().variables.push_back(variable);
    }
  }
}

// (PRIVATE|PUBLIC|DECLARE) item {',' item}
// item -> (name | macro) [dimensions | ':=' expr]
NodeIndex Parser::memvar_statement(Keyword keyword) {
  const Token word = take();
  std::vector<NodeIndex> items;
  do {
    NodeIndex target = no_node;
    if (at(TokenKind::macro)) {
      const Token macro = take();
      target = add(NodeKind::macro, macro.position, string_id(macro.text));
    } else {
      const Token name = expect(TokenKind::name, "a variable's name");
      const std::int32_t id = name_id(name.text);
      bind(name, id, Binding{Binding::Kind::memvar, -1, -1}, false);
      current().variables.push_back(Variable{id, VariableKind::memvar, -1, current_block_, -1,
                                             false, position(name.position)});
      target = add(NodeKind::memvar, name.position, id);
    }
    const std::vector<NodeIndex> sizes = dimensions();
    if (!sizes.empty()) {
      if (at(TokenKind::assign)) fail_at(peek().position, "an array with dimensions takes no ':='");
      std::vector<NodeIndex> children{target};
      children.insert(children.end(), sizes.begin(), sizes.end());
      items.push_back(add_list(NodeKind::dim, text_position(target), children));
    } else if (at(TokenKind::assign)) {
      const Token op = take();
      const NodeIndex value = expression();
      items.push_back(add(NodeKind::assign, op.position, target, value, depth(value) + 1));
    } else {
      items.push_back(target);
    }
  } while (accept(TokenKind::comma));
  end_statement();
  return add_list(keyword == Keyword::public_ ? NodeKind::public_ : NodeKind::private_,
                  word.position, items);
}

// PARAMETERS name {',' name}
NodeIndex Parser::parameters_statement() {
  const Token word = take();
  std::vector<NodeIndex> names;
  do {
    const Token name = expect(TokenKind::name, "a parameter's name");
    const std::int32_t id = name_id(name.text);
    bind(name, id, Binding{Binding::Kind::memvar, -1, -1}, false);
    current().variables.push_back(
        Variable{id, VariableKind::memvar, -1, -1, -1, false, position(name.position)});
    names.push_back(add(NodeKind::memvar, name.position, id));
  } while (accept(TokenKind::comma));
  end_statement();
  return add_list(NodeKind::parameters, word.position, names);
}

// EXTERNAL or REQUEST name {',' name}: functions the program needs linked
// in. No code.
void Parser::external_declaration() {
  take();
  do {
    file_.externals.push_back(name_id(expect(TokenKind::name, "a function's name").text));
  } while (accept(TokenKind::comma));
  end_statement();
}

// Names -----------------------------------------------------------------

// A name where a value is used or assigned: the innermost code block's
// parameter, then the routine's declarations, then the file's; a name
// declared nowhere is left to the run time (a field of the current work
// area, else a memvar; assigned, it becomes a PRIVATE).
NodeIndex Parser::variable(const Token& name) {
  const std::int32_t id = name_id(name.text);
  Routine& routine = current();
  for (std::int32_t block = current_block_; block >= 0;
       block = routine.blocks[static_cast<std::size_t>(block)].outer) {
    const BlockInfo& info = routine.blocks[static_cast<std::size_t>(block)];
    for (std::int32_t i = info.first_parameter; i < info.first_parameter + info.parameters; ++i) {
      Variable& parameter = routine.variables[static_cast<std::size_t>(i)];
      if (parameter.name != id) continue;
      if (block != current_block_) parameter.captured = true;
      return add(NodeKind::local, name.position, i);
    }
  }
  for (const Scope* scope : {&routine_scope_, &file_scope_}) {
    const auto it = scope->find(id);
    if (it == scope->end()) continue;
    const Binding& binding = it->second;
    switch (binding.kind) {
      case Binding::Kind::local:
        if (current_block_ >= 0) {
          routine.variables[static_cast<std::size_t>(binding.index)].captured = true;
        }
        return add(NodeKind::local, name.position, binding.index);
      case Binding::Kind::static_: return add(NodeKind::static_, name.position, binding.index);
      case Binding::Kind::memvar: return add(NodeKind::memvar, name.position, id);
      case Binding::Kind::field: {
        const NodeIndex alias =
            binding.alias < 0 ? no_node : add(NodeKind::alias, name.position, binding.alias);
        return add(NodeKind::field, name.position, id, alias, 2);
      }
    }
  }
  return add(NodeKind::dynamic, name.position, id);
}

}  // namespace textvid::compiler
