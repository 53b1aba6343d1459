// Statements: each rule's grammar stands above it. A block of statements
// ends at any word that closes a block or starts a routine; the statement
// that opened the block then decides whether that word is its own, so an
// unclosed IF is reported at the IF, not at the NEXT that ends its body.
#include <algorithm>

#include "compiler/limits.hpp"
#include "parser.hpp"

namespace textvid::compiler {
namespace {

bool closes_a_block(Keyword keyword) {
  switch (keyword) {
    case Keyword::elseif:
    case Keyword::else_:
    case Keyword::endif:
    case Keyword::enddo:
    case Keyword::next:
    case Keyword::case_:
    case Keyword::otherwise:
    case Keyword::endcase:
    case Keyword::end:
    case Keyword::recover: return true;
    default: return false;
  }
}

}  // namespace

// The statements up to a closing word, a routine or the end. Declarations
// are taken here too, where body() allows them.
std::vector<NodeIndex> Parser::block_statements() {
  std::vector<NodeIndex> statements;
  while (!at(TokenKind::end_of_file) && !at_routine_start()) {
    const Keyword keyword = statement_keyword();
    if (closes_a_block(keyword)) break;
    if (is_declaration(keyword)) {
      declaration(statements);
      continue;
    }
    if (keyword == Keyword::external || keyword == Keyword::request) {
      external_declaration();
      continue;
    }
    if (keyword != Keyword::parameters) executable_seen_ = true;
    statements.push_back(statement());
  }
  return statements;
}

NodeIndex Parser::statement_block(TextPosition at) {
  const Nested nested(*this, statement_nesting_, max_statement_nesting, at, "statements");
  return add_list(NodeKind::statements, at, block_statements());
}

// A closing word with no block of its kind open.
[[noreturn]] void Parser::stray(const Token& token, Keyword keyword) {
  const std::string word = spelling(keyword);
  switch (keyword) {
    case Keyword::elseif:
    case Keyword::else_:
    case Keyword::endif: fail_at(token.position, word + " without IF");
    case Keyword::enddo: fail_at(token.position, "ENDDO without DO WHILE");
    case Keyword::next: fail_at(token.position, "NEXT without FOR");
    case Keyword::case_:
    case Keyword::otherwise:
    case Keyword::endcase: fail_at(token.position, word + " without DO CASE");
    case Keyword::recover: fail_at(token.position, "RECOVER without BEGIN SEQUENCE");
    default: fail_at(token.position, "END without a block to close");
  }
}

// Takes the closing word and what follows it on its line.
void Parser::close_block() {
  take();
  skip_rest_of_statement();
}

NodeIndex Parser::statement() {
  const Token& first = peek();
  if (first.kind == TokenKind::name && peek(1).kind == TokenKind::name && is_text_word(first)) {
    return text_statement();
  }
  const Keyword keyword = statement_keyword();
  switch (keyword) {
    case Keyword::if_: return if_statement();
    case Keyword::do_: return do_statement();
    case Keyword::while_: return while_statement();
    case Keyword::for_: return for_statement();
    case Keyword::begin:
      if (word_is(1, Keyword::sequence)) return sequence_statement();
      fail_at(peek(1).position, "expected SEQUENCE after BEGIN, found " + describe(peek(1)));
    case Keyword::exit: return loop_control(NodeKind::exit);
    case Keyword::loop: return loop_control(NodeKind::loop);
    case Keyword::return_: return value_statement(NodeKind::return_);
    case Keyword::break_: return value_statement(NodeKind::break_);
    case Keyword::quit: {
      const NodeIndex quit = add(NodeKind::quit, take().position);
      end_statement();
      return quit;
    }
    case Keyword::private_:
    case Keyword::public_:
    case Keyword::declare: return memvar_statement(keyword);
    case Keyword::parameters: return parameters_statement();
    case Keyword::local:
    case Keyword::static_:
    case Keyword::field:
    case Keyword::memvar:
      fail_at(first.position,
              std::string(spelling(keyword)) + " must come before the executable statements");
    default:
      if (closes_a_block(keyword)) stray(first, keyword);
      return expression_statement();
  }
}

// if -> IF expr eol block {ELSEIF expr eol block} [ELSE eol block] (ENDIF|END) eol
NodeIndex Parser::if_statement() {
  const Token opener = take();
  std::vector<NodeIndex> parts;
  const bool parenthesised = at(TokenKind::left_paren);
  parts.push_back(expression());
  // `IF(c, a, b)` alone on its line is the conditional function called
  // for its effects, not an IF whose condition is a list.
  Node& condition = node(parts[0]);
  if (parenthesised && condition.kind == NodeKind::expression_list && condition.count == 3) {
    condition.kind = NodeKind::iif;
    end_statement();
    return parts[0];
  }
  end_statement();
  parts.push_back(statement_block(opener.position));
  bool had_else = false;
  while (true) {
    const Keyword keyword = statement_keyword();
    if (keyword == Keyword::endif || keyword == Keyword::end) {
      close_block();
      break;
    }
    if ((keyword == Keyword::elseif || keyword == Keyword::else_) && had_else) {
      fail_at(peek().position, std::string(spelling(keyword)) + " after ELSE");
    }
    if (keyword == Keyword::elseif) {
      take();
      parts.push_back(expression());
    } else if (keyword == Keyword::else_) {
      take();
      parts.push_back(no_node);
      had_else = true;
    } else {
      fail_at(opener.position, "IF without ENDIF");
    }
    end_statement();
    parts.push_back(statement_block(opener.position));
  }
  return add_list(NodeKind::if_, opener.position, parts);
}

// case -> DO CASE eol {CASE expr eol block} [OTHERWISE eol block] (ENDCASE|END) eol
NodeIndex Parser::case_statement() {
  const Token opener = take();  // DO
  take();                       // CASE
  end_statement();
  std::vector<NodeIndex> parts;
  bool had_otherwise = false;
  while (true) {
    const Keyword keyword = statement_keyword();
    if (keyword == Keyword::endcase || keyword == Keyword::end) {
      close_block();
      break;
    }
    if (keyword == Keyword::case_ && !had_otherwise) {
      take();
      parts.push_back(expression());
    } else if (keyword == Keyword::otherwise && !had_otherwise) {
      take();
      parts.push_back(no_node);
      had_otherwise = true;
    } else if (closes_a_block(keyword) || at(TokenKind::end_of_file) || at_routine_start()) {
      if (had_otherwise && (keyword == Keyword::case_ || keyword == Keyword::otherwise)) {
        fail_at(peek().position, std::string(spelling(keyword)) + " after OTHERWISE");
      }
      fail_at(opener.position, "DO CASE without ENDCASE");
    } else {
      fail_at(peek().position, "expected CASE, OTHERWISE or ENDCASE, found " + describe(peek()));
    }
    end_statement();
    parts.push_back(statement_block(opener.position));
  }
  return add_list(NodeKind::case_, opener.position, parts);
}

// do -> DO WHILE ... | DO CASE ... | DO (name | macro | '(' expr ')') [WITH arg {',' arg}] eol
// The arguments that are plain variables pass by reference.
NodeIndex Parser::do_statement() {
  if (word_is(1, Keyword::while_)) return while_statement();
  if (word_is(1, Keyword::case_)) return case_statement();
  const Token opener = take();
  NodeIndex callee = no_node;
  if (at(TokenKind::name)) {
    const Token name = take();
    callee = add(NodeKind::function, name.position, name_id(name.text));
  } else if (at(TokenKind::macro)) {
    const Token macro = take();
    callee = add(NodeKind::macro, macro.position, string_id(macro.text));
  } else if (at(TokenKind::left_paren)) {
    const Token paren = take();
    const NodeIndex name = expression();
    expect(TokenKind::right_paren, "')' after the procedure's name");
    callee = add(NodeKind::macro_expr, paren.position, name, -1, depth(name) + 1);
  } else {
    fail_at(peek().position, "expected a procedure's name after DO, found " + describe(peek()));
  }
  std::vector<NodeIndex> children{callee};
  if (word_is(0, Keyword::with)) {
    take();
    do {
      if (children.size() == max_arguments + 1) {
        fail_at(peek().position, "more than " + std::to_string(max_arguments) + " arguments");
      }
      if (at(TokenKind::comma) || at(TokenKind::end_of_line)) {
        children.push_back(no_node);
        continue;
      }
      const NodeIndex value = argument();
      switch (node(value).kind) {
        case NodeKind::local:
        case NodeKind::static_:
        case NodeKind::memvar:
        case NodeKind::dynamic:
          children.push_back(reference_to(value, text_position(value)));
          break;
        default: children.push_back(value);
      }
    } while (accept(TokenKind::comma));
  }
  end_statement();
  return add_list(NodeKind::call, opener.position, children);
}

// while -> [DO] WHILE expr eol block (ENDDO|END) eol
NodeIndex Parser::while_statement() {
  const Token opener = take();
  if (opener.keyword == Keyword::do_) take();
  const NodeIndex condition = expression();
  end_statement();
  ++loops_;
  const NodeIndex body = statement_block(opener.position);
  --loops_;
  const Keyword keyword = statement_keyword();
  if (keyword != Keyword::enddo && keyword != Keyword::end) {
    fail_at(opener.position, "DO WHILE without ENDDO");
  }
  close_block();
  return add(NodeKind::while_, opener.position, condition, body,
             std::max(depth(condition), depth(body)) + 1);
}

// for -> FOR name (':='|'=') expr TO expr [STEP expr] eol block (NEXT [name]|END) eol
NodeIndex Parser::for_statement() {
  const Token opener = take();
  const Token name = expect(TokenKind::name, "the loop's variable after FOR");
  std::vector<NodeIndex> parts{variable(name)};
  if (!accept(TokenKind::assign) && !accept(TokenKind::equal)) {
    fail_at(peek().position,
            "expected ':=' or '=' after the loop's variable, found " + describe(peek()));
  }
  parts.push_back(expression());
  if (!word_is(0, Keyword::to)) fail_at(peek().position, "expected TO, found " + describe(peek()));
  take();
  parts.push_back(expression());
  parts.push_back(no_node);
  if (word_is(0, Keyword::step)) {
    take();
    parts.back() = expression();
  }
  end_statement();
  ++loops_;
  parts.push_back(statement_block(opener.position));
  --loops_;
  const Keyword keyword = statement_keyword();
  if (keyword == Keyword::next) {
    take();
    if (at(TokenKind::name) && name_id(peek().text) != name_id(name.text)) {
      fail_at(peek().position, "NEXT " +
                                   file_.names[static_cast<std::size_t>(name_id(peek().text))] +
                                   " does not close FOR " +
                                   file_.names[static_cast<std::size_t>(name_id(name.text))]);
    }
    accept(TokenKind::name);
    end_statement();
  } else if (keyword == Keyword::end) {
    close_block();
  } else {
    fail_at(opener.position, "FOR without NEXT");
  }
  return add_list(NodeKind::for_, opener.position, parts);
}

// sequence -> BEGIN SEQUENCE eol block [RECOVER [USING name] eol block] END [SEQUENCE] eol
NodeIndex Parser::sequence_statement() {
  const Token opener = take();
  take();  // SEQUENCE
  end_statement();
  std::vector<NodeIndex> parts{statement_block(opener.position), no_node, no_node};
  if (statement_keyword() == Keyword::recover) {
    take();
    if (word_is(0, Keyword::using_)) {
      take();
      const Token name = expect(TokenKind::name, "a variable after USING");
      parts[1] = variable(name);
    }
    end_statement();
    parts[2] = statement_block(opener.position);
  }
  if (statement_keyword() != Keyword::end) fail_at(opener.position, "BEGIN SEQUENCE without END");
  close_block();
  return add_list(NodeKind::sequence, opener.position, parts);
}

// EXIT | LOOP, inside a loop of the same routine.
NodeIndex Parser::loop_control(NodeKind kind) {
  const Token word = take();
  if (loops_ == 0) {
    fail_at(word.position,
            std::string(kind == NodeKind::exit ? "EXIT" : "LOOP") + " outside a loop");
  }
  end_statement();
  return add(kind, word.position);
}

// RETURN [expr] | BREAK [expr]
NodeIndex Parser::value_statement(NodeKind kind) {
  const Token word = take();
  const NodeIndex value = at(TokenKind::end_of_line) ? no_node : expression();
  end_statement();
  return add(kind, word.position, value, -1, depth(value) + 1);
}

// expression statement -> postfix '=' expr | expr
// At the start of a statement `=` assigns; everywhere else it compares.
NodeIndex Parser::expression_statement() {
  NodeIndex result = no_node;
  switch (peek().kind) {
    case TokenKind::name:
    case TokenKind::macro:
    case TokenKind::ampersand:
    case TokenKind::left_paren: {
      const Nested nested(*this, expression_nesting_, max_expression_nesting, peek().position,
                          "expression");
      const NodeIndex left = postfix();
      if (at(TokenKind::equal) && assignable(left)) {
        const Token op = take();
        const NodeIndex value = expression();
        result = add(NodeKind::assign, op.position, left, value,
                     std::max(depth(left), depth(value)) + 1);
      } else {
        result = assignment_rest(binary(1, left));
      }
      break;
    }
    default: result = expression();
  }
  end_statement();
  return result;
}

// text -> `text` NAME ',' NAME eol {text_line}: the statement the
// standard TEXT command writes. Each line of the block, which the lexer
// hands over whole, goes as a string to the first function; then the
// second is called with none.
NodeIndex Parser::text_statement() {
  const Token opener = take();
  const Token line_function = expect(TokenKind::name, "the function of a TEXT line");
  expect(TokenKind::comma, "','");
  const Token end_function = expect(TokenKind::name, "the function that ends TEXT");
  end_statement();
  const auto call_of = [&](const Token& function, TextPosition at,
                           std::vector<NodeIndex> arguments) {
    arguments.insert(arguments.begin(), add(NodeKind::function, at, name_id(function.text)));
    return add_list(NodeKind::call, at, arguments);
  };
  std::vector<NodeIndex> calls;
  while (at(TokenKind::text_line)) {
    Token line = take();
    const NodeIndex text = add(NodeKind::string, line.position, string_id(std::move(line.text)));
    calls.push_back(call_of(line_function, line.position, {text}));
  }
  calls.push_back(call_of(end_function, opener.position, {}));
  return add_list(NodeKind::statements, opener.position, calls);
}

}  // namespace textvid::compiler
