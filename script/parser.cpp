#include "parser.hpp"

#include <algorithm>
#include <map>

#include "charset/ascii.hpp"

namespace textvid::script {
namespace {

class Parser {
 public:
  Parser(const std::string& file, const std::vector<Token>& tokens,
         const binding::NameTable& functions)
      : tokens_(tokens), functions_(functions) {
    program_.file = file;
  }

  Program run() {
    // program -> statement* end_of_file
    program_.statements = block({});
    return std::move(program_);
  }

 private:
  const Token& peek(std::size_t ahead = 0) const {
    const std::size_t i = std::min(next_ + ahead, tokens_.size() - 1);
    return tokens_[i];
  }
  bool at(TokenKind kind) const { return peek().kind == kind; }
  const Token& take() {
    const Token& token = peek();
    if (next_ < tokens_.size() - 1) ++next_;
    return token;
  }
  bool accept(TokenKind kind) {
    if (!at(kind)) return false;
    take();
    return true;
  }
  const Token& expect(TokenKind kind, const char* what) {
    if (!at(kind)) {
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
  static Stmt make_statement(Stmt::Kind kind, Position position) {
    Stmt stmt;
    stmt.kind = kind;
    stmt.position = position;
    return stmt;
  }
  void end_statement() { expect(TokenKind::end_of_line, "end of line"); }

  int slot_of(const std::string& name) {
    const auto [it, added] =
        slots_.try_emplace(charset::upper_ascii(name), static_cast<int>(slots_.size()));
    if (added) program_.variable_names.push_back(name);
    return it->second;
  }

  // block -> statement* up to one of `closers` (or end of file at top level)
  Block block(std::initializer_list<TokenKind> closers) {
    Block statements;
    while (!at(TokenKind::end_of_file)) {
      for (TokenKind closer : closers) {
        if (at(closer)) return statements;
      }
      statements.push_back(statement());
    }
    return statements;
  }

  // Nesting deeper than this is an error rather than a deep recursion, here
  // and when the program runs.
  static constexpr int max_nesting = 200;
  struct Nested {
    Parser& parser;
    Nested(Parser& p, Position position) : parser(p) {
      if (++parser.nesting_ > max_nesting) parser.fail(position, "nested too deeply");
    }
    ~Nested() { --parser.nesting_; }
  };

  Stmt statement() {
    const Token& first = peek();
    const Nested nested(*this, first.position);
    switch (first.kind) {
      case TokenKind::question: return print();
      case TokenKind::kw_if: return if_statement();
      case TokenKind::kw_do: return while_statement();
      case TokenKind::kw_for: return for_statement();
      case TokenKind::kw_exit:
      case TokenKind::kw_loop: return loop_control();
      case TokenKind::kw_quit: {
        Stmt stmt = make_statement(Stmt::Kind::quit, take().position);
        end_statement();
        return stmt;
      }
      case TokenKind::name: return assignment_or_call();
      case TokenKind::kw_elseif:
      case TokenKind::kw_else:
      case TokenKind::kw_endif: fail(first.position, std::string(spelling(first.kind)) + " without IF");
      case TokenKind::kw_enddo: fail(first.position, "ENDDO without DO WHILE");
      case TokenKind::kw_next: fail(first.position, "NEXT without FOR");
      default: fail(first.position, "expected a statement, found " + describe(first));
    }
  }

  // print -> '?' [expr {',' expr}]
  Stmt print() {
    Stmt stmt = make_statement(Stmt::Kind::print, take().position);
    if (!at(TokenKind::end_of_line)) {
      do {
        stmt.exprs.push_back(expression());
      } while (accept(TokenKind::comma));
    }
    end_statement();
    return stmt;
  }

  // if -> IF expr eol block {ELSEIF expr eol block} [ELSE eol block] ENDIF
  Stmt if_statement() {
    Stmt stmt = make_statement(Stmt::Kind::if_, take().position);
    auto condition = expression();
    end_statement();
    const auto closers = {TokenKind::kw_elseif, TokenKind::kw_else, TokenKind::kw_endif};
    stmt.branches.push_back({std::move(condition), block(closers)});
    while (accept(TokenKind::kw_elseif)) {
      condition = expression();
      end_statement();
      stmt.branches.push_back({std::move(condition), block(closers)});
    }
    if (accept(TokenKind::kw_else)) {
      end_statement();
      stmt.branches.push_back({nullptr, block({TokenKind::kw_endif})});
    }
    close(TokenKind::kw_endif, stmt.position, "IF");
    return stmt;
  }

  // while -> DO WHILE expr eol block ENDDO
  Stmt while_statement() {
    Stmt stmt = make_statement(Stmt::Kind::while_, take().position);
    expect(TokenKind::kw_while, "WHILE after DO");
    stmt.exprs.push_back(expression());
    end_statement();
    stmt.body = loop_body({TokenKind::kw_enddo});
    close(TokenKind::kw_enddo, stmt.position, "DO WHILE");
    return stmt;
  }

  // for -> FOR name ':=' expr TO expr [STEP expr] eol block NEXT [name]
  Stmt for_statement() {
    Stmt stmt = make_statement(Stmt::Kind::for_, take().position);
    const Token& variable = expect(TokenKind::name, "a variable after FOR");
    stmt.slot = slot_of(variable.text);
    expect(TokenKind::assign, "':='");
    stmt.exprs.push_back(expression());
    expect(TokenKind::kw_to, "TO");
    stmt.exprs.push_back(expression());
    if (accept(TokenKind::kw_step)) stmt.exprs.push_back(expression());
    end_statement();
    stmt.body = loop_body({TokenKind::kw_next});
    if (!at(TokenKind::kw_next)) fail(stmt.position, "FOR without NEXT");
    take();
    if (at(TokenKind::name)) {
      const Token& named = take();
      if (charset::upper_ascii(named.text) != charset::upper_ascii(variable.text)) {
        fail(named.position, "NEXT " + named.text + " does not close FOR " + variable.text);
      }
    }
    end_statement();
    return stmt;
  }

  Block loop_body(std::initializer_list<TokenKind> closers) {
    ++loop_depth_;
    Block body = block(closers);
    --loop_depth_;
    return body;
  }

  void close(TokenKind closer, Position opened, const char* opener) {
    if (!at(closer)) {
      fail(opened, std::string(opener) + " without " + spelling(closer));
    }
    take();
    end_statement();
  }

  Stmt loop_control() {
    const Token& token = take();
    if (loop_depth_ == 0) {
      fail(token.position, std::string(spelling(token.kind)) + " outside a loop");
    }
    Stmt stmt = make_statement(
        token.kind == TokenKind::kw_exit ? Stmt::Kind::exit : Stmt::Kind::loop, token.position);
    end_statement();
    return stmt;
  }

  // assignment -> name ':=' expr ; call -> name '(' args ')'
  Stmt assignment_or_call() {
    const Token& name = peek();
    if (peek(1).kind == TokenKind::assign) {
      take();
      take();
      Stmt stmt = make_statement(Stmt::Kind::assign, name.position);
      stmt.slot = slot_of(name.text);
      stmt.exprs.push_back(expression());
      end_statement();
      return stmt;
    }
    if (peek(1).kind != TokenKind::left_paren) {
      fail(peek(1).position, "expected ':=' or '(' after " + name.text + ", found " +
                                 describe(peek(1)));
    }
    Stmt stmt = make_statement(Stmt::Kind::call, name.position);
    stmt.exprs.push_back(primary());
    end_statement();
    return stmt;
  }

  // Precedence, loosest first: .OR., .AND., .NOT./!, comparisons, + -,
  // * / %, unary -, primary.
  std::unique_ptr<Expr> expression() {
    const Nested nested(*this, peek().position);
    return or_expression();
  }

  // Chains like 1+1+...+1 are parsed in a loop but evaluated recursively,
  // so the depth of every expression tree is bounded too.
  static constexpr int max_expression_depth = 1000;

  std::unique_ptr<Expr> with_operands(std::unique_ptr<Expr> expr,
                                      std::vector<std::unique_ptr<Expr>> operands) {
    for (const auto& operand : operands) {
      if (operand) expr->depth = std::max(expr->depth, operand->depth + 1);
    }
    if (expr->depth > max_expression_depth) fail(expr->position, "expression nested too deeply");
    expr->operands = std::move(operands);
    return expr;
  }
  std::unique_ptr<Expr> binary(TokenKind op, Position position, std::unique_ptr<Expr> left,
                               std::unique_ptr<Expr> right) {
    auto expr = std::make_unique<Expr>();
    expr->kind = Expr::Kind::binary;
    expr->op = op;
    expr->position = position;
    std::vector<std::unique_ptr<Expr>> operands;
    operands.push_back(std::move(left));
    operands.push_back(std::move(right));
    return with_operands(std::move(expr), std::move(operands));
  }
  std::unique_ptr<Expr> unary(TokenKind op, Position position, std::unique_ptr<Expr> operand) {
    auto expr = std::make_unique<Expr>();
    expr->kind = Expr::Kind::unary;
    expr->op = op;
    expr->position = position;
    std::vector<std::unique_ptr<Expr>> operands;
    operands.push_back(std::move(operand));
    return with_operands(std::move(expr), std::move(operands));
  }

  template <class Next>
  std::unique_ptr<Expr> left_associative(std::initializer_list<TokenKind> ops, Next next) {
    auto left = (this->*next)();
    while (true) {
      const TokenKind kind = peek().kind;
      if (std::find(ops.begin(), ops.end(), kind) == ops.end()) return left;
      const Position position = take().position;
      left = binary(kind, position, std::move(left), (this->*next)());
    }
  }

  std::unique_ptr<Expr> or_expression() {
    return left_associative({TokenKind::or_}, &Parser::and_expression);
  }
  std::unique_ptr<Expr> and_expression() {
    return left_associative({TokenKind::and_}, &Parser::not_expression);
  }
  std::unique_ptr<Expr> not_expression() {
    const Nested nested(*this, peek().position);
    if (at(TokenKind::not_)) {
      const Position position = take().position;
      return unary(TokenKind::not_, position, not_expression());
    }
    return comparison();
  }
  std::unique_ptr<Expr> comparison() {
    return left_associative({TokenKind::equal, TokenKind::exactly_equal, TokenKind::not_equal,
                             TokenKind::less, TokenKind::less_equal, TokenKind::greater,
                             TokenKind::greater_equal},
                            &Parser::additive);
  }
  std::unique_ptr<Expr> additive() {
    return left_associative({TokenKind::plus, TokenKind::minus}, &Parser::multiplicative);
  }
  std::unique_ptr<Expr> multiplicative() {
    return left_associative({TokenKind::star, TokenKind::slash, TokenKind::percent},
                            &Parser::sign);
  }
  std::unique_ptr<Expr> sign() {
    const Nested nested(*this, peek().position);
    if (at(TokenKind::minus) || at(TokenKind::plus)) {
      const Token& token = take();
      auto operand = sign();
      if (token.kind == TokenKind::plus) return operand;
      return unary(TokenKind::minus, token.position, std::move(operand));
    }
    return primary();
  }

  template <class Literal>
  std::unique_ptr<Expr> literal(Position position, const Literal& value) {
    auto expr = std::make_unique<Expr>();
    expr->kind = Expr::Kind::literal;
    expr->position = position;
    expr->value = binding::Value(value);
    return expr;
  }

  // primary -> number | string | .T. | .F. | NIL | name | name '(' args ')'
  //          | '(' expr ')'
  std::unique_ptr<Expr> primary() {
    const Token& token = peek();
    switch (token.kind) {
      case TokenKind::number: take(); return literal(token.position, token.number);
      case TokenKind::string: take(); return literal(token.position, token.text);
      case TokenKind::true_: take(); return literal(token.position, true);
      case TokenKind::false_: take(); return literal(token.position, false);
      case TokenKind::kw_nil: take(); return literal(token.position, binding::Nil{});
      case TokenKind::left_paren: {
        take();
        auto inner = expression();
        expect(TokenKind::right_paren, "')'");
        return inner;
      }
      case TokenKind::name: {
        take();
        if (at(TokenKind::left_paren)) return call(token);
        auto expr = std::make_unique<Expr>();
        expr->kind = Expr::Kind::variable;
        expr->position = token.position;
        expr->slot = slot_of(token.text);
        return expr;
      }
      case TokenKind::at:
        fail(token.position, "'@' passes a variable by reference only as a call argument");
      default: fail(token.position, "expected an expression, found " + describe(token));
    }
  }

  // args -> [arg {',' arg}] ; arg -> empty | '@' name | expr
  std::unique_ptr<Expr> call(const Token& name) {
    auto expr = std::make_unique<Expr>();
    expr->kind = Expr::Kind::call;
    expr->position = name.position;
    expr->name = name.text;
    expr->function = functions_.resolve(name.text);
    if (expr->function == nullptr) fail(name.position, "unknown function " + name.text);
    expect(TokenKind::left_paren, "'('");
    std::vector<std::unique_ptr<Expr>> arguments;
    if (!at(TokenKind::right_paren)) {
      while (true) {
        arguments.push_back(argument());
        if (!accept(TokenKind::comma)) break;
      }
    }
    expect(TokenKind::right_paren, "')' or ','");
    expr->argument_pointers.resize(arguments.size());
    expr->argument_values.resize(arguments.size());
    return with_operands(std::move(expr), std::move(arguments));
  }

  std::unique_ptr<Expr> argument() {
    if (at(TokenKind::comma) || at(TokenKind::right_paren)) return nullptr;
    if (at(TokenKind::at)) {
      const Position position = take().position;
      if (!at(TokenKind::name) || peek(1).kind == TokenKind::left_paren) {
        fail(position, "'@' must be followed by a variable name");
      }
      auto expr = std::make_unique<Expr>();
      expr->kind = Expr::Kind::reference;
      expr->position = position;
      expr->slot = slot_of(take().text);
      return expr;
    }
    return expression();
  }

  const std::vector<Token>& tokens_;
  const binding::NameTable& functions_;
  std::size_t next_ = 0;
  int loop_depth_ = 0;
  int nesting_ = 0;
  std::map<std::string, int> slots_;
  Program program_;
};

}  // namespace

Program parse(const std::string& file, const std::vector<Token>& tokens,
              const binding::NameTable& functions) {
  return Parser(file, tokens, functions).run();
}

}  // namespace textvid::script
