/*
 * Parses a script by recursive descent into a Program of flat tables: nodes refer to each other,
 * and to the lists, numbers, constants, functions and natives tables, by index. Tokens come from a
 * Lexer through two tokens of lookahead. The main program's statements come first and run up to
 * the first FUNCTION or PROCEDURE; definitions follow until the end of the file. Calls to user
 * functions are recorded as they are met and are checked only after everything is parsed, so a
 * function may be called before it is defined; then numeric code is compiled. Names are
 * case-insensitive, and the first error throws ScriptError.
 */
#include "parser.hpp"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

#include "charset/ascii.hpp"
#include "script/limits.hpp"

namespace textvid::script {
namespace {

// Nesting deeper than this is an error rather than a deep recursion, here
// and when the program runs.
constexpr int max_nesting = 200;
// Chains like 1+1+...+1 are parsed in a loop but evaluated recursively,
// so the depth of every expression tree is bounded too.
constexpr int max_expression_depth = 1000;

class Parser {
 public:
  // Both lookahead slots are filled here, so a lexing error in the first two tokens throws from
  // the constructor.
  Parser(const std::string& file, std::string_view source, Encoding encoding,
         const binding::NameTable& natives)
      : lexer_(file, source, encoding), natives_(natives) {
    program_.file = file;
    lookahead_[0] = lexer_.next();
    lookahead_[1] = lexer_.next();
  }

  // program -> statement* {FUNCTION|PROCEDURE definition} end_of_file
  Program run() {
    // Function 0 is the main program. It is flagged as a procedure so that RETURN with a value is
    // rejected there, and its body is filled in on the next step.
    program_.functions.push_back(Function{"main program", true, 0, 0, -1});
    // The main body runs until the first FUNCTION, PROCEDURE or the end of the file.
    program_.functions[0].body = body_of_function();
    while (!at(TokenKind::end_of_file)) definition();
    // Calls are checked only after every definition is parsed, which is what allows calls before
    // definitions.
    check_calls();
    // This step needs the finished node table, shapes included.
    compile_numeric_code(program_);
    return std::move(program_);
  }

 private:
  // Tokens --------------------------------------------------------------

  const Token& peek(std::size_t ahead = 0) const { return lookahead_[ahead]; }
  bool at(TokenKind kind) const { return peek().kind == kind; }
  // Shifts the window by one. Once end_of_file reaches a slot it is copied instead of asking the
  // lexer again, so both slots then hold end_of_file and take can be called at the end any number
  // of times.
  Token take() {
    Token token = std::move(lookahead_[0]);
    lookahead_[0] = std::move(lookahead_[1]);
    lookahead_[1] = token.kind == TokenKind::end_of_file ? token : lexer_.next();
    if (lookahead_[0].kind == TokenKind::end_of_file) lookahead_[1] = lookahead_[0];
    return token;
  }
  bool accept(TokenKind kind) {
    if (!at(kind)) return false;
    take();
    return true;
  }
  Token expect(TokenKind kind, const char* what) {
    if (!at(kind)) {
      // Produces messages such as "expected ')', found end of line".
      fail(peek().position, std::string("expected ") + what + ", found " + describe(peek()));
    }
    return take();
  }
  static std::string describe(const Token& token) {
    switch (token.kind) {
      case TokenKind::name: return "'" + token.text + "'";
      case TokenKind::number: return "a number";
      case TokenKind::string: return "a string";
      case TokenKind::end_of_line: return "end of line";
      case TokenKind::end_of_file: return "end of file";
      default: return std::string("'") + spelling(token.kind) + "'";
    }
  }
  [[noreturn]] void fail(Position position, const std::string& message) const {
    throw ScriptError(program_.file, position, message);
  }
  // Every statement must end with end_of_line, and the lexer emits one even when the last line has
  // no newline.
  void end_statement() { expect(TokenKind::end_of_line, "end of line"); }

  // Nodes ---------------------------------------------------------------

  NodeIndex add(Node node, int depth = 1) {
    // Every node records its tree depth: a leaf is 1 and a parent is one more than its deepest
    // child. Beyond max_expression_depth this fails, which keeps later recursive walks bounded.
    if (depth > max_expression_depth) fail(node.position, "expression nested too deeply");
    program_.nodes.push_back(node);
    // depths_ parallels program_.nodes. A uint16 is enough, because depth never passes
    // max_expression_depth.
    depths_.push_back(static_cast<std::uint16_t>(depth));
    return static_cast<NodeIndex>(program_.nodes.size() - 1);
  }
  Node& node(NodeIndex index) { return program_.nodes[static_cast<std::size_t>(index)]; }
  int depth(NodeIndex index) const {
    // An absent child, stored as -1, counts as depth 0.
    return index < 0 ? 0 : depths_[static_cast<std::size_t>(index)];
  }
  bool has_call(NodeIndex index) const {
    return index >= 0 && program_.nodes[static_cast<std::size_t>(index)].has_call != 0;
  }
  bool numeric(NodeIndex index) const {
    return program_.nodes[static_cast<std::size_t>(index)].shape == Shape::numeric_value;
  }
  // A node whose children are the run `children` in lists.
  NodeIndex add_list(Node node, const std::vector<NodeIndex>& children) {
    // The children are copied as one contiguous run into program_.lists; a is where the run starts
    // and count is its length. A child can be -1, as for an empty argument or the ELSE marker.
    node.a = static_cast<std::int32_t>(program_.lists.size());
    node.count = static_cast<std::uint32_t>(children.size());
    int deepest = 0;
    for (NodeIndex child : children) {
      // A list node is one deeper than its deepest child, and it has a call if any child has one.
      deepest = std::max(deepest, depth(child));
      if (has_call(child)) node.has_call = 1;
    }
    program_.lists.insert(program_.lists.end(), children.begin(), children.end());
    return add(node, deepest + 1);
  }
  static Node make(NodeKind kind, Position position) {
    Node node;
    node.kind = kind;
    node.position = position;
    return node;
  }

  // Names ---------------------------------------------------------------

  int global_slot(const std::string& name) {
    // Names are keyed upper-cased, so "Total" and "TOTAL" share a slot. A new name gets the next
    // slot number, and variable_names keeps its first spelling at that same index.
    const auto [it, added] =
        globals_.try_emplace(charset::upper_ascii(name), static_cast<int>(globals_.size()));
    if (added) program_.variable_names.push_back(name);
    return it->second;
  }
  // A variable node: the running function's local of that name, else the
  // main program's variable.
  NodeIndex variable(const Token& name) {
    Node n = make(NodeKind::global, name.position);
    n.shape = Shape::numeric_value;
    // A local of the running function shadows a global of the same name. Any other name becomes,
    // or reuses, a global slot.
    if (const auto it = locals_.find(charset::upper_ascii(name.text)); it != locals_.end()) {
      n.kind = NodeKind::local;
      n.a = it->second;
    } else {
      n.a = global_slot(name.text);
    }
    return add(n);
  }
  void declare_local(const Token& name) {
    Function& function = current();
    // The limit is checked before the new local is counted, so a function has at most max_locals
    // parameters and locals.
    if (function.locals == max_locals) {
      fail(name.position, "more than " + std::to_string(max_locals) + " parameters and locals");
    }
    // Duplicates are found case-insensitively, so a parameter "a" and a LOCAL "A" clash.
    if (!locals_.try_emplace(charset::upper_ascii(name.text), function.locals).second) {
      fail(name.position, name.text + " is declared twice");
    }
    ++function.locals;
  }
  int user_function(const Token& name) {
    // The first mention reserves a Function entry, even from a call met before the definition.
    // Whether it was actually defined is tracked separately in defined_.
    const auto [it, added] = user_functions_.try_emplace(
        charset::upper_ascii(name.text), static_cast<int>(program_.functions.size()));
    if (added) {
      program_.functions.push_back(Function{name.text, false, 0, 0, -1});
    }
    return it->second;
  }

  // Functions -----------------------------------------------------------

  // definition -> (FUNCTION|PROCEDURE) name '(' [name {',' name}] ')' eol body
  void definition() {
    const Token keyword = take();
    if (keyword.kind != TokenKind::kw_function && keyword.kind != TokenKind::kw_procedure) {
      fail(keyword.position, "expected FUNCTION or PROCEDURE, found " + describe(keyword));
    }
    const Token name = expect(TokenKind::name, "a name");
    // A user function may not take the name of a native function or of IIF, which calls treat
    // specially.
    if (natives_.resolve(name.text) != nullptr || charset::upper_ascii(name.text) == "IIF") {
      fail(name.position, name.text + " is already a function of the runtime");
    }
    current_ = user_function(name);
    // The entry may already exist from an earlier call; only a second definition is an error.
    if (defined_.contains(current_)) fail(name.position, name.text + " is defined twice");
    defined_.insert(current_);
    current().name = name.text;
    current().procedure = keyword.kind == TokenKind::kw_procedure;
    // Each function starts with no locals, and locals of earlier functions are no longer visible.
    locals_.clear();
    expect(TokenKind::left_paren, "'(' after the name");
    if (!at(TokenKind::right_paren)) {
      do {
        declare_local(expect(TokenKind::name, "a parameter name"));
      } while (accept(TokenKind::comma));
    }
    expect(TokenKind::right_paren, "')' or ','");
    end_statement();
    // Parameters are the function's first locals. Their count is fixed before the body's LOCAL
    // lines add more.
    current().parameters = current().locals;
    const NodeIndex body = body_of_function();
    current().body = body;
  }

  Function& current() { return program_.functions[static_cast<std::size_t>(current_)]; }

  // The statements up to the next definition or the end: LOCAL
  // declarations first, then the rest.
  NodeIndex body_of_function() {
    std::vector<NodeIndex> statements;
    while (at(TokenKind::kw_local)) local_declaration(statements);
    const Position start = peek().position;
    const std::vector<NodeIndex> rest = statements_until({});
    statements.insert(statements.end(), rest.begin(), rest.end());
    // A body is always a block node, even with zero or one statement, unlike block().
    return add_list(make(NodeKind::block, start), statements);
  }

  // LOCAL name [:= expr] {',' name [:= expr]}
  void local_declaration(std::vector<NodeIndex>& statements) {
    take();
    do {
      const Token name = expect(TokenKind::name, "a variable name after LOCAL");
      // In the main program LOCAL declares nothing, so its names are resolved as globals by
      // variable().
      if (current_ != 0) declare_local(name);
      if (accept(TokenKind::assign)) {
        const NodeIndex target = variable(name);
        // An initializer becomes an ordinary assignment statement, placed ahead of the body's
        // other statements in declaration order.
        statements.push_back(assignment(target, expression(), name.position));
      }
    } while (accept(TokenKind::comma));
    end_statement();
  }

  // Statements ----------------------------------------------------------

  // Also stops at a definition or the end, where the block's opener then
  // reports what it lacks.
  std::vector<NodeIndex> statements_until(std::initializer_list<TokenKind> closers) {
    std::vector<NodeIndex> statements;
    // With an empty closer list, as for function bodies, only end_of_file, FUNCTION and PROCEDURE
    // stop the loop.
    while (std::find(closers.begin(), closers.end(), peek().kind) == closers.end()) {
      if (at(TokenKind::end_of_file) || at(TokenKind::kw_function) || at(TokenKind::kw_procedure)) {
        break;
      }
      statements.push_back(statement());
    }
    return statements;
  }
  // A block of one statement is that statement.
  NodeIndex block(std::initializer_list<TokenKind> closers) {
    const Position start = peek().position;
    const std::vector<NodeIndex> statements = statements_until(closers);
    // Other sizes, zero included, give a block node.
    if (statements.size() == 1) return statements[0];
    return add_list(make(NodeKind::block, start), statements);
  }

  // Counts the statements and expressions being parsed at once, together with each .NOT. and sign
  // level, so deeply nested input fails with an error instead of exhausting the stack.
  struct Nested {
    Parser& parser;
    Nested(Parser& p, Position position) : parser(p) {
      if (++parser.nesting_ > max_nesting) parser.fail(position, "nested too deeply");
    }
    ~Nested() { --parser.nesting_; }
  };

  NodeIndex statement() {
    const Token& first = peek();
    const Nested nested(*this, first.position);
    switch (first.kind) {
      case TokenKind::question: return print();
      case TokenKind::kw_if: return if_statement();
      case TokenKind::kw_do: return do_statement();
      case TokenKind::kw_for: return for_statement();
      case TokenKind::kw_exit:
      case TokenKind::kw_loop: return loop_control();
      case TokenKind::kw_quit: return simple(NodeKind::quit);
      case TokenKind::kw_return: return return_statement();
      case TokenKind::name: return assignment_or_call();
      // fail throws, so none of these error cases falls through to the next label.
      case TokenKind::kw_local: fail(first.position, "LOCAL must come before the other statements");
      case TokenKind::kw_elseif:
      case TokenKind::kw_else:
      case TokenKind::kw_endif:
        fail(first.position, std::string(spelling(first.kind)) + " without IF");
      case TokenKind::kw_enddo: fail(first.position, "ENDDO without DO WHILE");
      case TokenKind::kw_next: fail(first.position, "NEXT without FOR");
      case TokenKind::kw_case:
      case TokenKind::kw_otherwise:
      case TokenKind::kw_endcase:
        fail(first.position, std::string(spelling(first.kind)) + " without DO CASE");
      default: fail(first.position, "expected a statement, found " + describe(first));
    }
  }

  NodeIndex simple(NodeKind kind) {
    const NodeIndex stmt = add(make(kind, take().position));
    end_statement();
    return stmt;
  }

  // print -> '?' [expr {',' expr}]
  NodeIndex print() {
    const Position position = take().position;
    std::vector<NodeIndex> items;
    if (!at(TokenKind::end_of_line)) {
      do {
        items.push_back(expression());
      } while (accept(TokenKind::comma));
    }
    end_statement();
    // A bare `?` gives a print node with no items.
    return add_list(make(NodeKind::print, position), items);
  }

  // if -> IF expr eol block {ELSEIF expr eol block} [ELSE eol block] ENDIF
  NodeIndex if_statement() {
    const Position position = take().position;
    std::vector<NodeIndex> parts;
    parts.push_back(expression());
    end_statement();
    // Each block stops at the next ELSEIF, ELSE or ENDIF, and the parts alternate condition and
    // block.
    const auto closers = {TokenKind::kw_elseif, TokenKind::kw_else, TokenKind::kw_endif};
    parts.push_back(block(closers));
    while (accept(TokenKind::kw_elseif)) {
      parts.push_back(expression());
      end_statement();
      parts.push_back(block(closers));
    }
    if (accept(TokenKind::kw_else)) {
      end_statement();
      // -1 in a condition place marks the ELSE branch. IF a / ELSEIF b / ELSE gives the parts [a,
      // block, b, block, -1, block].
      parts.push_back(-1);
      parts.push_back(block(closers));
      // The ELSE block stops at these keywords too, so a stray ELSE or ELSEIF after ELSE is caught
      // here rather than taken as a statement.
      if (at(TokenKind::kw_else) || at(TokenKind::kw_elseif)) {
        fail(peek().position, std::string(spelling(peek().kind)) + " after ELSE");
      }
    }
    close(TokenKind::kw_endif, position, "IF");
    return add_list(make(NodeKind::if_, position), parts);
  }

  NodeIndex do_statement() {
    const Position position = take().position;
    // DO CASE builds the same if_ node as IF: every CASE is a condition with its block and
    // OTHERWISE is the -1 branch.
    if (accept(TokenKind::kw_case)) return case_statement(position);
    expect(TokenKind::kw_while, "WHILE or CASE after DO");
    Node loop = make(NodeKind::while_, position);
    loop.a = expression();
    end_statement();
    loop.b = loop_body({TokenKind::kw_enddo});
    close(TokenKind::kw_enddo, position, "DO WHILE");
    return add(loop);
  }

  // case -> DO CASE eol {CASE expr eol block} [OTHERWISE eol block] ENDCASE
  NodeIndex case_statement(Position position) {
    end_statement();
    std::vector<NodeIndex> parts;
    const auto closers = {TokenKind::kw_case, TokenKind::kw_otherwise, TokenKind::kw_endcase};
    // The first token after DO CASE must be CASE, OTHERWISE or ENDCASE; no statement may come
    // before the first CASE.
    if (!at(TokenKind::kw_case) && !at(TokenKind::kw_otherwise) && !at(TokenKind::kw_endcase)) {
      fail(peek().position, "expected CASE, OTHERWISE or ENDCASE, found " + describe(peek()));
    }
    while (accept(TokenKind::kw_case)) {
      parts.push_back(expression());
      end_statement();
      parts.push_back(block(closers));
    }
    if (accept(TokenKind::kw_otherwise)) {
      end_statement();
      parts.push_back(-1);
      parts.push_back(block(closers));
      if (at(TokenKind::kw_case) || at(TokenKind::kw_otherwise)) {
        fail(peek().position, std::string(spelling(peek().kind)) + " after OTHERWISE");
      }
    }
    close(TokenKind::kw_endcase, position, "DO CASE");
    return add_list(make(NodeKind::if_, position), parts);
  }

  // for -> FOR name ':=' expr TO expr [STEP expr] eol block NEXT [name]
  NodeIndex for_statement() {
    const Position position = take().position;
    const Token name = expect(TokenKind::name, "a variable after FOR");
    std::vector<NodeIndex> parts;
    // The parts are the loop variable, its start, the limit, the step or -1 when STEP is omitted,
    // and the body.
    parts.push_back(variable(name));
    expect(TokenKind::assign, "':='");
    parts.push_back(expression());
    expect(TokenKind::kw_to, "TO");
    parts.push_back(expression());
    parts.push_back(accept(TokenKind::kw_step) ? expression() : -1);
    end_statement();
    parts.push_back(loop_body({TokenKind::kw_next}));
    // A missing NEXT is reported at the FOR rather than wherever the parse stopped.
    if (!at(TokenKind::kw_next)) fail(position, "FOR without NEXT");
    take();
    if (at(TokenKind::name)) {
      const Token named = take();
      // The name after NEXT is optional, and when present it is compared case-insensitively with
      // the FOR variable.
      if (charset::upper_ascii(named.text) != charset::upper_ascii(name.text)) {
        fail(named.position, "NEXT " + named.text + " does not close FOR " + name.text);
      }
    }
    end_statement();
    return add_list(make(NodeKind::for_, position), parts);
  }

  NodeIndex loop_body(std::initializer_list<TokenKind> closers) {
    // loop_depth_ is what lets EXIT and LOOP check that they are inside a loop body, at any depth
    // of nested IF or CASE.
    ++loop_depth_;
    const NodeIndex body = block(closers);
    --loop_depth_;
    return body;
  }

  void close(TokenKind closer, Position opened, const char* opener) {
    // The error points at the opener, for example "IF without ENDIF" at the IF.
    if (!at(closer)) fail(opened, std::string(opener) + " without " + spelling(closer));
    take();
    end_statement();
  }

  NodeIndex loop_control() {
    const Token& token = peek();
    // EXIT or LOOP with no loop around it is rejected here, while parsing.
    if (loop_depth_ == 0) {
      fail(token.position, std::string(spelling(token.kind)) + " outside a loop");
    }
    return simple(token.kind == TokenKind::kw_exit ? NodeKind::exit : NodeKind::loop);
  }

  // return -> RETURN [expr]
  NodeIndex return_statement() {
    Node stmt = make(NodeKind::return_, take().position);
    if (!at(TokenKind::end_of_line)) {
      // The main program counts as a procedure, so only a FUNCTION may return a value.
      if (current().procedure) {
        fail(peek().position, current_ == 0 ? "the main program returns no value"
                                            : "PROCEDURE " + current().name + " returns no value");
      }
      stmt.a = expression();
    }
    end_statement();
    return add(stmt);
  }

  // assignment -> target ':=' expr ; call -> name '(' args ')'
  NodeIndex assignment_or_call() {
    const Token& name = peek();
    // The second lookahead token decides the statement form: after a name only `:=`, `(` or `[`
    // may start a statement.
    const TokenKind after = peek(1).kind;
    if (after != TokenKind::assign && after != TokenKind::left_paren &&
        after != TokenKind::left_bracket) {
      fail(peek(1).position,
           "expected ':=' or '(' after " + name.text + ", found " + describe(peek(1)));
    }
    const Position position = name.position;
    // postfix parses the variable, call or indexing chain that the rest of the statement applies
    // to.
    const NodeIndex target = postfix();
    if (accept(TokenKind::assign)) {
      const NodeKind kind = node(target).kind;
      // This rejects forms such as "f() := 1" or "IIF(a, b, c) := 1".
      if (kind != NodeKind::global && kind != NodeKind::local && kind != NodeKind::index) {
        fail(position, "only a variable or an array element can be assigned");
      }
      const NodeIndex stmt = assignment(target, expression(), position);
      end_statement();
      return stmt;
    }
    const NodeKind kind = node(target).kind;
    // A statement that stops without `:=` must be a call; a bare "a[1]" is rejected.
    if (kind != NodeKind::native_call && kind != NodeKind::user_call && kind != NodeKind::iif) {
      fail(peek().position, "expected ':=' after an array element, found " + describe(peek()));
    }
    Node stmt = make(NodeKind::evaluate, position);
    stmt.a = target;
    end_statement();
    return add(stmt);
  }

  NodeIndex assignment(NodeIndex target, NodeIndex value, Position position) {
    const Node& to = node(target);
    Node stmt = make(to.kind == NodeKind::global  ? NodeKind::assign_global
                     : to.kind == NodeKind::local ? NodeKind::assign_local
                                                  : NodeKind::assign_element,
                     position);
    // An element assignment keeps the index node, which holds the array and the subscript; a
    // variable assignment keeps only the slot number.
    stmt.a = to.kind == NodeKind::index ? target : to.a;
    stmt.b = value;
    // The appends shape marks x := x + e when appends() finds that e cannot change x.
    if (appends(to, value)) stmt.shape = Shape::appends;
    return add(stmt);
  }

  // x := x + e, where nothing e does can change x: no user function, no
  // `@`, and x not lent to a native function. The nodes of e are the run
  // after x's own node, e itself last.
  bool appends(const Node& target, NodeIndex value) const {
    if (target.kind != NodeKind::global && target.kind != NodeKind::local) return false;
    const Node& plus = program_.nodes[static_cast<std::size_t>(value)];
    if (plus.kind != NodeKind::add) return false;
    const Node& left = program_.nodes[static_cast<std::size_t>(plus.a)];
    if (left.kind != target.kind || left.a != target.a) return false;
    // Nodes are added in the order they are parsed, so e's nodes are exactly the indices after x's
    // node up to the right operand of the add. Every one of them is scanned.
    for (NodeIndex i = plus.a + 1; i <= plus.b; ++i) {
      const Node& inside = program_.nodes[static_cast<std::size_t>(i)];
      if (inside.kind == NodeKind::user_call || inside.kind == NodeKind::reference) return false;
      if (inside.kind == NodeKind::native_call) {
        for (std::uint32_t k = 0; k < inside.count; ++k) {
          const NodeIndex argument = program_.lists[inside.a + k];
          // An empty argument is stored as -1 and lends nothing.
          if (argument < 0) continue;
          const Node& lent = program_.nodes[static_cast<std::size_t>(argument)];
          // Only direct arguments are checked; a call nested deeper is itself one of the nodes in
          // the scanned run.
          if (lent.kind == target.kind && lent.a == target.a) return false;
        }
      }
    }
    return true;
  }

  // Expressions ---------------------------------------------------------

  // Precedence, loosest first: .OR., .AND., .NOT./!, comparisons, + -,
  // * / %, unary -, postfix [index], primary.
  NodeIndex expression() {
    // Every expression adds one level to the nesting count, including each parenthesised or
    // indexed sub-expression.
    const Nested nested(*this, peek().position);
    return or_expression();
  }

  static NodeKind binary_kind(TokenKind op) {
    switch (op) {
      case TokenKind::plus: return NodeKind::add;
      case TokenKind::minus: return NodeKind::subtract;
      case TokenKind::star: return NodeKind::multiply;
      case TokenKind::slash: return NodeKind::divide;
      case TokenKind::percent: return NodeKind::modulo;
      case TokenKind::equal: return NodeKind::equal;
      case TokenKind::exactly_equal: return NodeKind::exactly_equal;
      case TokenKind::not_equal: return NodeKind::not_equal;
      case TokenKind::less: return NodeKind::less;
      case TokenKind::less_equal: return NodeKind::less_equal;
      case TokenKind::greater: return NodeKind::greater;
      case TokenKind::greater_equal: return NodeKind::greater_equal;
      case TokenKind::and_: return NodeKind::and_;
      // The precedence levels pass only or_ to this default.
      default: return NodeKind::or_;
    }
  }

  NodeIndex binary(TokenKind op, Position position, NodeIndex left, NodeIndex right) {
    Node n = make(binary_kind(op), position);
    n.op = op;
    n.a = left;
    n.b = right;
    n.has_call = (has_call(left) || has_call(right)) ? 1 : 0;
    // Only numeric operands give a numeric shape: "a + 1" is numeric_value, while "a + 'x'" keeps
    // no numeric shape because a string constant has none. .AND. and .OR. never get one.
    if (numeric(left) && numeric(right)) {
      // These range tests depend on the NodeKind order, with add through modulo and equal through
      // greater_equal contiguous.
      if (n.kind >= NodeKind::add && n.kind <= NodeKind::modulo) n.shape = Shape::numeric_value;
      if (n.kind >= NodeKind::equal && n.kind <= NodeKind::greater_equal)
        n.shape = Shape::numeric_test;
    }
    return add(n, std::max(depth(left), depth(right)) + 1);
  }
  NodeIndex unary(TokenKind op, Position position, NodeIndex operand) {
    Node n = make(NodeKind::unary, position);
    n.op = op;
    n.a = operand;
    n.has_call = has_call(operand) ? 1 : 0;
    // Negating a numeric operand stays numeric; .NOT. never does.
    if (op == TokenKind::minus && numeric(operand)) n.shape = Shape::numeric_value;
    return add(n, depth(operand) + 1);
  }

  template <std::size_t N>
  NodeIndex left_associative(const std::array<TokenKind, N>& ops, NodeIndex (Parser::*next)()) {
    NodeIndex left = (this->*next)();
    while (true) {
      const TokenKind kind = peek().kind;
      if (std::find(ops.begin(), ops.end(), kind) == ops.end()) return left;
      const Position position = take().position;
      left = binary(kind, position, left, (this->*next)());
    }
  }

  NodeIndex or_expression() {
    return left_associative(std::array{TokenKind::or_}, &Parser::and_expression);
  }
  NodeIndex and_expression() {
    return left_associative(std::array{TokenKind::and_}, &Parser::not_expression);
  }
  NodeIndex not_expression() {
    const Nested nested(*this, peek().position);
    if (at(TokenKind::not_)) {
      const Position position = take().position;
      // Recursing lets .NOT. .NOT. x nest, and the Nested counter above bounds the recursion.
      return unary(TokenKind::not_, position, not_expression());
    }
    return comparison();
  }
  NodeIndex comparison() {
    return left_associative(std::array{TokenKind::equal, TokenKind::exactly_equal,
                                       TokenKind::not_equal, TokenKind::less, TokenKind::less_equal,
                                       TokenKind::greater, TokenKind::greater_equal},
                            &Parser::additive);
  }
  NodeIndex additive() {
    return left_associative(std::array{TokenKind::plus, TokenKind::minus}, &Parser::multiplicative);
  }
  NodeIndex multiplicative() {
    return left_associative(std::array{TokenKind::star, TokenKind::slash, TokenKind::percent},
                            &Parser::sign);
  }
  NodeIndex sign() {
    const Nested nested(*this, peek().position);
    if (at(TokenKind::minus) || at(TokenKind::plus)) {
      const Token token = take();
      const NodeIndex operand = sign();
      // A unary plus builds no node, while each unary minus adds one: "--x" is two negations.
      if (token.kind == TokenKind::plus) return operand;
      return unary(TokenKind::minus, token.position, operand);
    }
    return postfix();
  }

  // postfix -> primary {'[' expr ']'}
  NodeIndex postfix() {
    NodeIndex value = primary();
    // Indexing chains, so a[1][2] indexes the result of a[1].
    while (at(TokenKind::left_bracket)) {
      Node n = make(NodeKind::index, take().position);
      n.a = value;
      n.b = expression();
      expect(TokenKind::right_bracket, "']'");
      n.has_call = (has_call(n.a) || has_call(n.b)) ? 1 : 0;
      value = add(n, std::max(depth(n.a), depth(n.b)) + 1);
    }
    return value;
  }

  // primary -> number | string | .T. | .F. | NIL | name | name '(' args ')'
  //          | '(' expr ')' | '{' [expr {',' expr}] '}'
  NodeIndex primary() {
    const Token token = take();
    Node n = make(NodeKind::nil, token.position);
    switch (token.kind) {
      case TokenKind::number:
        n.kind = NodeKind::number;
        n.shape = Shape::numeric_value;
        n.a = static_cast<std::int32_t>(program_.numbers.size());
        // Every number literal gets its own entry; equal values are not shared.
        program_.numbers.push_back(token.number);
        return add(n);
      case TokenKind::string:
        n.kind = NodeKind::constant;
        n.a = static_cast<std::int32_t>(program_.constants.size());
        program_.constants.emplace_back(std::move(token.text));
        return add(n);
      case TokenKind::true_:
      case TokenKind::false_:
        n.kind = NodeKind::logical;
        n.a = token.kind == TokenKind::true_ ? 1 : 0;
        return add(n);
      // A fresh node already has kind nil, so NIL needs no change.
      case TokenKind::kw_nil: return add(n);
      case TokenKind::left_paren: {
        const NodeIndex inner = expression();
        expect(TokenKind::right_paren, "')'");
        // Parentheses only group and leave no node of their own.
        return inner;
      }
      case TokenKind::left_brace: return array_literal(token.position);
      case TokenKind::name:
        // A name immediately followed by `(` is a call; otherwise it is a variable.
        if (at(TokenKind::left_paren)) return call(token);
        return variable(token);
      case TokenKind::at:
        // `@` is valid only where argument() handles it, so reaching it here is an error.
        fail(token.position, "'@' passes a variable by reference only as a call argument");
      default: fail(token.position, "expected an expression, found " + describe(token));
    }
  }

  NodeIndex array_literal(Position position) {
    std::vector<NodeIndex> elements;
    if (!at(TokenKind::right_brace)) {
      do {
        // The count is checked before each element, so at most max_array_length elements are
        // accepted.
        if (elements.size() == max_array_length) {
          fail(peek().position, "more than " + std::to_string(max_array_length) + " elements");
        }
        elements.push_back(expression());
      } while (accept(TokenKind::comma));
    }
    expect(TokenKind::right_brace, "'}' or ','");
    return add_list(make(NodeKind::array_literal, position), elements);
  }

  // args -> [arg {',' arg}] ; arg -> empty | '@' name | expr
  NodeIndex call(const Token& name) {
    expect(TokenKind::left_paren, "'('");
    std::vector<NodeIndex> arguments;
    if (!at(TokenKind::right_paren)) {
      while (true) {
        if (arguments.size() == max_arguments) {
          fail(peek().position, "more than " + std::to_string(max_arguments) + " arguments");
        }
        arguments.push_back(argument());
        if (!accept(TokenKind::comma)) break;
      }
    }
    expect(TokenKind::right_paren, "')' or ','");
    Node n = make(NodeKind::native_call, name.position);
    n.has_call = 1;
    // IIF is not a native call: it needs exactly three non-empty arguments, none passed with `@`.
    if (charset::upper_ascii(name.text) == "IIF") {
      if (arguments.size() != 3 ||
          std::find(arguments.begin(), arguments.end(), -1) != arguments.end()) {
        fail(name.position, "IIF takes a condition and two values");
      }
      for (NodeIndex argument : arguments) {
        if (node(argument).kind == NodeKind::reference) {
          fail(node(argument).position, "'@' passes a variable by reference only to a function");
        }
      }
      n.kind = NodeKind::iif;
      // IIF itself is not counted as a call, though add_list still sets has_call when an argument
      // contains one.
      n.has_call = 0;
      return add_list(n, arguments);
    }
    // Each native appears once in program_.natives. When it is new, its index is the table's old
    // size, which is exactly where push_back puts it.
    if (const binding::NativeFunction native = natives_.resolve(name.text)) {
      const auto found = std::find(program_.natives.begin(), program_.natives.end(), native);
      n.b = static_cast<std::int32_t>(found - program_.natives.begin());
      if (found == program_.natives.end()) program_.natives.push_back(native);
    } else {
      n.kind = NodeKind::user_call;
      // Any name that is neither IIF nor a native is taken as a user function; check_calls rejects
      // it later if it is never defined.
      n.b = user_function(name);
    }
    const NodeIndex index = add_list(n, arguments);
    node(index).has_call = 1;
    if (n.kind == NodeKind::user_call) calls_.push_back(index);
    return index;
  }

  NodeIndex argument() {
    // An empty argument is -1: "f(a,,b)" gives [a, -1, b], "f(,)" gives two empty arguments, and
    // "f()" gives none.
    if (at(TokenKind::comma) || at(TokenKind::right_paren)) return -1;
    if (at(TokenKind::at)) {
      const Position position = take().position;
      // `@` must name a plain variable, so "@f(" and "@a[" are rejected.
      if (!at(TokenKind::name) || peek(1).kind == TokenKind::left_paren ||
          peek(1).kind == TokenKind::left_bracket) {
        fail(position, "'@' must be followed by a variable name");
      }
      const NodeIndex target = variable(take());
      Node n = make(NodeKind::reference, position);
      n.a = node(target).a;
      // A reference node stores the variable's slot in a, and in b 1 for a local or 0 for a
      // global.
      n.b = node(target).kind == NodeKind::local ? 1 : 0;
      return add(n);
    }
    return expression();
  }

  // Every user function called is defined, and takes the arguments given.
  void check_calls() {
    for (NodeIndex index : calls_) {
      const Node& call_node = node(index);
      const Function& function = program_.functions[static_cast<std::size_t>(call_node.b)];
      // A function that is only called, never defined, is reported at its first recorded call.
      if (!defined_.contains(call_node.b)) {
        fail(call_node.position, "unknown function " + function.name);
      }
      // Calling with fewer arguments than parameters is accepted; only extra arguments are an
      // error.
      if (call_node.count > static_cast<std::uint32_t>(function.parameters)) {
        fail(call_node.position, function.name + " takes " + std::to_string(function.parameters) +
                                     " arguments, not " + std::to_string(call_node.count));
      }
    }
  }

  Lexer lexer_;
  // Slot 0 is the current token and slot 1 the one after, which assignment_or_call and argument
  // need in order to decide a form.
  std::array<Token, 2> lookahead_;
  const binding::NameTable& natives_;
  Program program_;
  std::vector<std::uint16_t> depths_;  // by node, while parsing; at most max_expression_depth
  // Upper-cased name to global slot; shared by the main program and every function.
  std::unordered_map<std::string, int> globals_;
  std::unordered_map<std::string, int> locals_;  // the function being parsed
  // Upper-cased name to index in program_.functions, filled by both definitions and calls.
  std::unordered_map<std::string, int> user_functions_;
  // Indices of functions that have a definition, used to catch duplicate definitions and calls to
  // undefined functions.
  std::unordered_set<int> defined_;
  std::vector<NodeIndex> calls_;  // user calls, checked once all is parsed
  int current_ = 0;               // the function being parsed
  // Number of loop bodies being parsed around the current statement.
  int loop_depth_ = 0;
  // Current nesting counted by Nested, compared with max_nesting.
  int nesting_ = 0;
};

}  // namespace

Program parse(const std::string& file, std::string_view source, Encoding encoding,
              const binding::NameTable& functions) {
  // A Parser is used once: run() moves the Program out of it.
  return Parser(file, source, encoding, functions).run();
}

}  // namespace textvid::script
