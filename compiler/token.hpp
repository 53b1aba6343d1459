// The tokens of Clipper source text. Words are all `name` tokens: whether a
// word is a keyword depends on where it stands, which the parser decides.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "keywords.hpp"

namespace textvid::compiler {

// Each kind once, with its spelling for messages. Laid out as a table by
// hand, which the formatter would run together.
// clang-format off
#define TEXTVID_COMPILER_TOKENS(X)                                              \
  X(end_of_line, "end of line") X(end_of_file, "end of file")                   \
  X(name, "name") X(macro, "macro") X(number, "number") X(string, "string")     \
  X(true_, ".T.") X(false_, ".F.")                                              \
  X(and_, ".AND.") X(or_, ".OR.") X(not_, ".NOT.")                              \
  X(assign, ":=") X(plus_assign, "+=") X(minus_assign, "-=")                    \
  X(star_assign, "*=") X(slash_assign, "/=") X(percent_assign, "%=")            \
  X(power_assign, "^=")                                                         \
  X(increment, "++") X(decrement, "--") X(arrow, "->") X(colon, ":")            \
  X(comma, ",") X(pipe, "|") X(at, "@") X(ampersand, "&")                       \
  X(left_paren, "(") X(right_paren, ")")                                        \
  X(left_bracket, "[") X(right_bracket, "]")                                    \
  X(left_brace, "{") X(right_brace, "}")                                        \
  X(plus, "+") X(minus, "-") X(star, "*") X(slash, "/") X(percent, "%")         \
  X(power, "**")                                                                \
  X(equal, "=") X(exactly_equal, "==") X(not_equal, "!=")                       \
  X(less, "<") X(less_equal, "<=") X(greater, ">") X(greater_equal, ">=")       \
  X(dollar, "$")                                                                \
  X(text_line, "a TEXT line")
// clang-format on

enum class TokenKind : std::uint8_t {
#define TEXTVID_COMPILER_TOKEN_ENUM(name, spelling) name,
  TEXTVID_COMPILER_TOKENS(TEXTVID_COMPILER_TOKEN_ENUM)
#undef TEXTVID_COMPILER_TOKEN_ENUM
};

const char* spelling(TokenKind kind);

// A position in the text the compiler reads, before mapping.
struct TextPosition {
  std::int32_t line = 1;    // from 1
  std::int32_t column = 1;  // from 1, in bytes
};

struct Token {
  TokenKind kind = TokenKind::end_of_file;
  TextPosition position;
  // A name or macro as written; a string's or TEXT line's code page 437
  // bytes.
  std::string text;
  double number = 0;              // a number's value
  std::uint16_t decimals = 0;     // a number's written decimals: 10.50 has 2
  bool starts_statement = false;  // the first token of a statement
  // The keyword a name would be where a keyword may stand, found once.
  Keyword keyword = Keyword::none;
};

// Whether `word` is `text` (any case), the first word of the statement
// `text NAME, NAME` that the standard TEXT command writes.
bool is_text_word(const Token& word);

// Whether `text` is the capitals `word` in any case.
bool is_word(std::string_view text, std::string_view word);

}  // namespace textvid::compiler
