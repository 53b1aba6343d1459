// Expressions, by precedence from the lowest:
//   assignment  := += -= *= /= %= ^= (**=)   right to left
//   .OR.
//   .AND.
//   .NOT. !     (prefix)
//   relational  = == != <> # < <= > >= $
//   + -
//   * / %
//   ** ^
//   prefix      - + ++ -- (and .NOT. after a binary operator: a = !b)
//   postfix     [i] :msg ++ -- calls and alias->
// Operators of one level group from the left. Every recursion passes
// through a Nested guard or a bounded level, so input cannot overflow the
// stack (each cycle of the recursion passes through expression() or
// prefix()); the trees' depth is bounded in add().
#include <algorithm>
#include <cmath>

#include "charset/ascii.hpp"
#include "compiler/limits.hpp"
#include "parser.hpp"

namespace textvid::compiler {
namespace {

constexpr int level_or = 1;
constexpr int level_and = 2;
constexpr int level_not = 3;
constexpr int level_relational = 4;
constexpr int level_additive = 5;
constexpr int level_multiplicative = 6;
constexpr int level_power = 7;

struct BinaryOperator {
  int level = 0;  // 0: not a binary operator
  NodeKind kind = NodeKind::add;
};

BinaryOperator binary_operator(TokenKind kind) {
  switch (kind) {
    case TokenKind::or_: return {level_or, NodeKind::or_};
    case TokenKind::and_: return {level_and, NodeKind::and_};
    case TokenKind::equal: return {level_relational, NodeKind::equal};
    case TokenKind::exactly_equal: return {level_relational, NodeKind::exactly_equal};
    case TokenKind::not_equal: return {level_relational, NodeKind::not_equal};
    case TokenKind::less: return {level_relational, NodeKind::less};
    case TokenKind::less_equal: return {level_relational, NodeKind::less_equal};
    case TokenKind::greater: return {level_relational, NodeKind::greater};
    case TokenKind::greater_equal: return {level_relational, NodeKind::greater_equal};
    case TokenKind::dollar: return {level_relational, NodeKind::contains};
    case TokenKind::plus: return {level_additive, NodeKind::add};
    case TokenKind::minus: return {level_additive, NodeKind::subtract};
    case TokenKind::star: return {level_multiplicative, NodeKind::multiply};
    case TokenKind::slash: return {level_multiplicative, NodeKind::divide};
    case TokenKind::percent: return {level_multiplicative, NodeKind::modulo};
    case TokenKind::power: return {level_power, NodeKind::power};
    default: return {};
  }
}

// The node of an assignment operator, or nil for other tokens.
NodeKind assignment_kind(TokenKind kind) {
  switch (kind) {
    case TokenKind::assign: return NodeKind::assign;
    case TokenKind::plus_assign: return NodeKind::add_assign;
    case TokenKind::minus_assign: return NodeKind::subtract_assign;
    case TokenKind::star_assign: return NodeKind::multiply_assign;
    case TokenKind::slash_assign: return NodeKind::divide_assign;
    case TokenKind::percent_assign: return NodeKind::modulo_assign;
    case TokenKind::power_assign: return NodeKind::power_assign;
    default: return NodeKind::nil;
  }
}

}  // namespace

// expression -> postfix assign_op expression | or_expression
NodeIndex Parser::expression() {
  const Nested nested(*this, expression_nesting_, max_expression_nesting, peek().position,
                      "expression");
  return assignment_rest(binary(level_or));
}

NodeIndex Parser::assignment_rest(NodeIndex left) {
  const NodeKind kind = assignment_kind(peek().kind);
  if (kind == NodeKind::nil) return left;
  const Token op = take();
  require_assignable(left, op);
  const NodeIndex value = expression();
  return add(kind, op.position, left, value, std::max(depth(left), depth(value)) + 1);
}

// binary(level) -> operand {operator of `level` or above, operand}
// `left`, when given, is the first operand, already parsed.
NodeIndex Parser::binary(int min_level, NodeIndex left) {
  if (left == no_node) {
    left = min_level <= level_not && (at(TokenKind::not_)) ? not_expression() : prefix();
  }
  while (true) {
    const BinaryOperator op = binary_operator(peek().kind);
    if (op.level == 0 || op.level < min_level) return left;
    const Token token = take();
    const NodeIndex right = binary(op.level + 1);
    left = add(op.kind, token.position, left, right, std::max(depth(left), depth(right)) + 1);
  }
}

// not -> ('.NOT.'|'!') not | relational and above
NodeIndex Parser::not_expression() {
  const Token op = take();
  const Nested nested(*this, expression_nesting_, max_expression_nesting, op.position,
                      "expression");
  const NodeIndex operand = at(TokenKind::not_) ? not_expression() : binary(level_relational);
  return add(NodeKind::not_, op.position, operand, -1, depth(operand) + 1);
}

// prefix -> ('-'|'+'|'.NOT.'|'!') prefix | ('++'|'--') postfix | postfix
// A minus before a number literal is part of the literal.
NodeIndex Parser::prefix() {
  NodeKind kind = NodeKind::nil;
  switch (peek().kind) {
    case TokenKind::minus:
      if (peek(1).kind == TokenKind::number) {
        const Token minus = take();
        const Token number = take();
        file_.numbers.push_back({-number.number, number.decimals});
        return postfix_rest(add(NodeKind::number, minus.position,
                                static_cast<std::int32_t>(file_.numbers.size() - 1)));
      }
      kind = NodeKind::negate;
      break;
    case TokenKind::plus: kind = NodeKind::positive; break;
    case TokenKind::not_: kind = NodeKind::not_; break;
    case TokenKind::increment: kind = NodeKind::pre_increment; break;
    case TokenKind::decrement: kind = NodeKind::pre_decrement; break;
    default: return postfix();
  }
  const Token op = take();
  const Nested nested(*this, expression_nesting_, max_expression_nesting, op.position,
                      "expression");
  NodeIndex operand = no_node;
  if (kind == NodeKind::pre_increment || kind == NodeKind::pre_decrement) {
    operand = postfix();
    require_assignable(operand, op);
  } else {
    operand = prefix();
  }
  return add(kind, op.position, operand, -1, depth(operand) + 1);
}

NodeIndex Parser::postfix() { return postfix_rest(primary()); }

// postfix -> primary {'[' expr {',' expr} ']' | ':' word ['(' arguments ')']} ['++'|'--']
NodeIndex Parser::postfix_rest(NodeIndex left) {
  while (true) {
    if (at(TokenKind::left_bracket)) {
      take();
      do {
        const Token& at_index = peek();
        const TextPosition index_position = at_index.position;
        const NodeIndex index = expression();
        left = add(NodeKind::index, index_position, left, index,
                   std::max(depth(left), depth(index)) + 1);
      } while (accept(TokenKind::comma));
      expect(TokenKind::right_bracket, "']' after the index");
    } else if (at(TokenKind::colon)) {
      const Token colon = take();
      const Token message = expect(TokenKind::name, "a message's name after ':'");
      std::vector<NodeIndex> children{left};
      if (at(TokenKind::left_paren)) {
        const std::vector<NodeIndex> given = arguments();
        children.insert(children.end(), given.begin(), given.end());
      }
      left = add_list(NodeKind::send, colon.position, children, name_id(message.text));
    } else if (at(TokenKind::increment) || at(TokenKind::decrement)) {
      const Token op = take();
      require_assignable(left, op);
      return add(
          op.kind == TokenKind::increment ? NodeKind::post_increment : NodeKind::post_decrement,
          op.position, left, -1, depth(left) + 1);
    } else {
      return left;
    }
  }
}

// primary -> number | string | .T. | .F. | NIL | word-primary | macro-primary
//          | '&' '(' expr ')' | '(' expr {',' expr} ')' ['->' ...] | '{' ... '}'
NodeIndex Parser::primary() {
  const Token& token = peek();
  switch (token.kind) {
    case TokenKind::number: {
      const Token number = take();
      file_.numbers.push_back({number.number, number.decimals});
      return add(NodeKind::number, number.position,
                 static_cast<std::int32_t>(file_.numbers.size() - 1));
    }
    case TokenKind::string: {
      Token string = take();
      return add(NodeKind::string, string.position, string_id(std::move(string.text)));
    }
    case TokenKind::true_:
    case TokenKind::false_: {
      const Token logical = take();
      return add(NodeKind::logical, logical.position, logical.kind == TokenKind::true_ ? 1 : 0);
    }
    case TokenKind::name: return word_primary();
    case TokenKind::macro: {
      const Token macro = take();
      const NodeIndex node = add(NodeKind::macro, macro.position, string_id(macro.text));
      if (at(TokenKind::left_paren)) return call(node, macro.position);
      if (at(TokenKind::arrow)) return aliased(node, -1, macro.position);
      return node;
    }
    case TokenKind::ampersand: {
      const Token ampersand = take();
      expect(TokenKind::left_paren, "'(' after '&'");
      const NodeIndex inner = expression();
      expect(TokenKind::right_paren, "')' after the macro's expression");
      return add(NodeKind::macro_expr, ampersand.position, inner, -1, depth(inner) + 1);
    }
    case TokenKind::left_paren: return parenthesised();
    case TokenKind::left_brace: return braces();
    case TokenKind::at:
      fail_at(token.position, "'@' passes a variable by reference only as a call's argument");
    default: fail_at(token.position, "expected an expression, found " + describe(token));
  }
}

// word-primary -> NIL | (IIF|IF) '(' expr ',' expr ',' expr ')' | name '(' arguments ')'
//               | name '->' ... | name
NodeIndex Parser::word_primary() {
  const Token name = take();
  const std::string upper = charset::upper_ascii(name.text);
  if (upper == "NIL") return add(NodeKind::nil, name.position);
  if (at(TokenKind::left_paren)) {
    if (upper == "IIF" || upper == "IF") return iif(name.position);
    return call(add(NodeKind::function, name.position, name_id(name.text)), name.position);
  }
  if (at(TokenKind::arrow)) {
    const std::int32_t id = name_id(name.text);
    return aliased(add(NodeKind::alias, name.position, id), id, name.position);
  }
  return variable(name);
}

// aliased -> alias '->' (name | macro | '&' '(' expr ')' | '(' expr {',' expr} ')')
// M-> and MEMVAR-> name a memvar, FIELD-> and _FIELD-> a field of the
// current work area (or, followed by another '->', of the alias after
// them); any other alias a work area.
NodeIndex Parser::aliased(NodeIndex alias, std::int32_t alias_name, TextPosition where) {
  take();  // ->
  const std::string alias_text =
      alias_name >= 0 ? file_.names[static_cast<std::size_t>(alias_name)] : std::string();
  if (at(TokenKind::left_paren)) {
    const NodeIndex inner = parenthesised();
    return add(NodeKind::in_area, where, alias, inner, std::max(depth(alias), depth(inner)) + 1);
  }
  if (at(TokenKind::macro)) {
    // `alias->&name`: a variable named at run time, as `alias->name` is.
    const Token macro = take();
    const NodeIndex inner = add(NodeKind::macro, macro.position, string_id(macro.text));
    return add(NodeKind::macro_field, where, inner, alias, depth(alias) + 1);
  }
  if (at(TokenKind::ampersand)) {
    // `alias->&(expr)`, as REPLACE &(expr) WITH writes.
    const NodeIndex inner = primary();
    return add(NodeKind::macro_field, where, inner, alias,
               std::max(depth(alias), depth(inner)) + 1);
  }
  const Token name = expect(TokenKind::name, "a name after '->'");
  const std::int32_t id = name_id(name.text);
  if (alias_text == "M" || alias_text == "MEMVAR") return add(NodeKind::memvar, name.position, id);
  if (alias_text == "FIELD" || alias_text == "_FIELD") {
    // `_FIELD->alias->name`, as REPLACE writes an aliased field: the name
    // after FIELD-> is the work area's alias.
    if (at(TokenKind::arrow))
      return aliased(add(NodeKind::alias, name.position, id), id, name.position);
    return add(NodeKind::field, name.position, id);
  }
  return add(NodeKind::field, name.position, id, alias, depth(alias) + 1);
}

// parenthesised -> '(' expr {',' expr} ')' ['->' ...]
// A list's value is its last expression's.
NodeIndex Parser::parenthesised() {
  const Token paren = take();
  std::vector<NodeIndex> items;
  do {
    if (items.size() == max_array_literal) {
      fail_at(peek().position,
              "more than " + std::to_string(max_array_literal) + " expressions in a list");
    }
    items.push_back(expression());
  } while (accept(TokenKind::comma));
  expect(TokenKind::right_paren, "')'");
  const NodeIndex inner =
      items.size() == 1 ? items[0] : add_list(NodeKind::expression_list, paren.position, items);
  if (at(TokenKind::arrow)) return aliased(inner, -1, paren.position);
  return inner;
}

// braces -> '{' [expr {',' expr}] '}' | code block
NodeIndex Parser::braces() {
  const Token brace = take();
  if (at(TokenKind::pipe)) return code_block(brace.position);
  std::vector<NodeIndex> elements;
  if (!at(TokenKind::right_brace)) {
    do {
      if (elements.size() == max_array_literal) {
        fail_at(peek().position,
                "more than " + std::to_string(max_array_literal) + " elements in an array");
      }
      // `{1, , 3}`: an element left out is NIL.
      elements.push_back(at(TokenKind::comma) || at(TokenKind::right_brace)
                             ? add(NodeKind::nil, peek().position)
                             : expression());
    } while (accept(TokenKind::comma));
  }
  expect(TokenKind::right_brace, "'}' after the array's elements");
  return add_list(NodeKind::array, brace.position, elements);
}

// block -> '{' '|' [name {',' name}] '|' [expr {',' expr}] '}'
// Its parameters are variables of the routine, in the block's own frame;
// the block sees the names of the blocks and the routine around it.
NodeIndex Parser::code_block(TextPosition where) {
  take();  // |
  Routine& routine = current();
  BlockInfo info;
  info.first_parameter = static_cast<std::int32_t>(routine.variables.size());
  info.outer = current_block_;
  const auto block = static_cast<std::int32_t>(routine.blocks.size());
  routine.blocks.push_back(info);
  if (!at(TokenKind::pipe)) {
    do {
      const Token name = expect(TokenKind::name, "a parameter's name");
      BlockInfo& own = routine.blocks[static_cast<std::size_t>(block)];
      if (own.parameters == max_locals) {
        fail_at(name.position, "more than " + std::to_string(max_locals) + " block parameters");
      }
      const std::int32_t id = name_id(name.text);
      for (std::int32_t i = own.first_parameter; i < own.first_parameter + own.parameters; ++i) {
        if (routine.variables[static_cast<std::size_t>(i)].name == id) {
          fail_at(name.position, file_.names[static_cast<std::size_t>(id)] + " is declared twice");
        }
      }
      Variable parameter;
      parameter.name = id;
      parameter.kind = VariableKind::block_parameter;
      parameter.slot = own.parameters++;
      parameter.block = block;
      parameter.position = position(name.position);
      routine.variables.push_back(parameter);
    } while (accept(TokenKind::comma));
  }
  expect(TokenKind::pipe, "'|' after the block's parameters");
  const std::int32_t outer = current_block_;
  current_block_ = block;
  std::vector<NodeIndex> expressions;
  if (!at(TokenKind::right_brace)) {
    do {
      expressions.push_back(expression());
    } while (accept(TokenKind::comma));
  }
  current_block_ = outer;
  expect(TokenKind::right_brace, "'}' after the block");
  return add_list(NodeKind::block, where, expressions, block);
}

// call -> callee arguments
NodeIndex Parser::call(NodeIndex callee, TextPosition at) {
  std::vector<NodeIndex> children{callee};
  const std::vector<NodeIndex> given = arguments();
  children.insert(children.end(), given.begin(), given.end());
  return add_list(NodeKind::call, at, children);
}

// arguments -> '(' [argument] {',' [argument]} ')'
// An argument left out is absent (-1): F(1,,3) passes three, F(,) two.
std::vector<NodeIndex> Parser::arguments() {
  take();  // (
  std::vector<NodeIndex> given;
  if (!at(TokenKind::right_paren)) {
    do {
      if (given.size() == max_arguments) {
        fail_at(peek().position, "more than " + std::to_string(max_arguments) + " arguments");
      }
      given.push_back(at(TokenKind::comma) || at(TokenKind::right_paren) ? no_node : argument());
    } while (accept(TokenKind::comma));
  }
  expect(TokenKind::right_paren, "')' after the arguments");
  return given;
}

// argument -> '@' name | expr
NodeIndex Parser::argument() {
  if (!at(TokenKind::at)) return expression();
  const Token at_sign = take();
  if (!at(TokenKind::name) || peek(1).kind == TokenKind::left_paren) {
    fail_at(at_sign.position, "only a variable can be passed by reference");
  }
  const NodeIndex value = postfix();
  return reference_to(value, at_sign.position);
}

NodeIndex Parser::reference_to(NodeIndex variable, TextPosition at) {
  switch (node(variable).kind) {
    case NodeKind::local:
    case NodeKind::static_:
    case NodeKind::memvar:
    case NodeKind::dynamic: break;
    default: fail_at(at, "only a variable can be passed by reference");
  }
  return add(NodeKind::reference, at, variable, -1, depth(variable) + 1);
}

// iif -> (IIF|IF) '(' expr ',' expr ',' expr ')'
NodeIndex Parser::iif(TextPosition at) {
  const std::vector<NodeIndex> parts = arguments();
  if (parts.size() != 3 || std::count(parts.begin(), parts.end(), no_node) > 0) {
    fail_at(at, "IIF() needs three arguments");
  }
  return add_list(NodeKind::iif, at, parts);
}

bool Parser::assignable(NodeIndex index) const {
  switch (file_.nodes[static_cast<std::size_t>(index)].kind) {
    case NodeKind::local:
    case NodeKind::static_:
    case NodeKind::field:
    case NodeKind::memvar:
    case NodeKind::dynamic:
    case NodeKind::macro:
    case NodeKind::macro_expr:
    case NodeKind::macro_field:
    case NodeKind::index:
    case NodeKind::send: return true;
    default: return false;
  }
}

void Parser::require_assignable(NodeIndex index, const Token& op) {
  if (!assignable(index)) {
    fail_at(op.position, std::string("'") + spelling(op.kind) +
                             "' needs a variable, an element or a field to assign");
  }
}

}  // namespace textvid::compiler
