// The tokens of the script language.
#pragma once

#include <cstdint>
#include <string>

#include "script/script_error.hpp"

namespace textvid::script {

// Each kind once, with its spelling for messages. Laid out as a table by
// hand, which the formatter would run together.
// clang-format off
#define TEXTVID_TOKENS(X)                                                     \
  X(end_of_line, "end of line") X(end_of_file, "end of file")                 \
  X(name, "name") X(number, "number") X(string, "string")                     \
  X(kw_if, "IF") X(kw_elseif, "ELSEIF") X(kw_else, "ELSE")                    \
  X(kw_endif, "ENDIF") X(kw_do, "DO") X(kw_while, "WHILE")                    \
  X(kw_enddo, "ENDDO") X(kw_for, "FOR") X(kw_to, "TO") X(kw_step, "STEP")     \
  X(kw_next, "NEXT") X(kw_exit, "EXIT") X(kw_loop, "LOOP") X(kw_quit, "QUIT") \
  X(kw_case, "CASE") X(kw_otherwise, "OTHERWISE") X(kw_endcase, "ENDCASE")    \
  X(kw_function, "FUNCTION") X(kw_procedure, "PROCEDURE")                     \
  X(kw_return, "RETURN") X(kw_local, "LOCAL")                                 \
  X(kw_nil, "NIL") X(true_, ".T.") X(false_, ".F.")                          \
  X(and_, ".AND.") X(or_, ".OR.") X(not_, ".NOT.")                            \
  X(assign, ":=") X(question, "?") X(at, "@") X(comma, ",")                   \
  X(left_paren, "(") X(right_paren, ")")                                      \
  X(left_bracket, "[") X(right_bracket, "]")                                  \
  X(left_brace, "{") X(right_brace, "}")                                      \
  X(plus, "+") X(minus, "-") X(star, "*") X(slash, "/") X(percent, "%")       \
  X(equal, "=") X(exactly_equal, "==") X(not_equal, "!=")                     \
  X(less, "<") X(less_equal, "<=") X(greater, ">") X(greater_equal, ">=")
// clang-format on

enum class TokenKind : std::uint8_t {
#define TEXTVID_TOKEN_ENUM(name, spelling) name,
  TEXTVID_TOKENS(TEXTVID_TOKEN_ENUM)
#undef TEXTVID_TOKEN_ENUM
};

const char* spelling(TokenKind kind);

struct Token {
  TokenKind kind = TokenKind::end_of_file;
  Position position;
  std::string text;   // a name as written; a string's code page 437 bytes
  double number = 0;  // a number's value
};

}  // namespace textvid::script
