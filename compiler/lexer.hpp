// Turns the compiler's input text into tokens, one at a time, so that the
// parser can stop at its first error without the rest being scanned.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "compiler/parse.hpp"
#include "keywords.hpp"
#include "token.hpp"

namespace textvid::compiler {

// One statement per line; `;` also ends a statement (the preprocessor has
// already joined continued lines). Comments, though the preprocessor
// removes them, are skipped too: `//` and `&&` to the end of the line,
// `/* ... */`, and lines whose first non-blank character is `*`; a Ctrl-Z
// (1Ah) between tokens ends the text. Every
// statement ends with an end_of_line token, the text with end_of_file (on
// every further call too). After a statement `text NAME, NAME` (which the
// standard TEXT command writes), each following line up to one whose first
// word is ENDTEXT is one text_line token, its bytes as written; the
// ENDTEXT line itself is skipped. Throws TextError for a malformed token,
// a literal past its bound, a line longer than max_line_bytes, or a text
// block the text ends in.
class Lexer {
 public:
  Lexer(std::string_view source, Encoding encoding);

  Token next();

 private:
  bool at_end() const { return at_ >= source_.size(); }
  char peek(std::size_t ahead = 0) const {
    return at_ + ahead < source_.size() ? source_[at_ + ahead] : '\0';
  }
  TextPosition here() const;
  void newline();
  bool skip_comment();
  Token finish(Token token);
  Token token();
  Token number(TextPosition position);
  Token word(TextPosition position);
  Token dotted_word(TextPosition position);
  Token string(TextPosition position, char close);
  void append_character(Token& token);
  Token text_line();
  Token punctuation(TextPosition position);
  bool operand_expected() const;

  std::string_view source_;
  Encoding encoding_;
  std::size_t at_ = 0;
  std::size_t line_start_ = 0;
  std::int32_t line_ = 1;
  bool line_has_tokens_ = false;  // on this physical line
  // The statement so far: how many tokens, the kind of the last, and the
  // keywords its first two words would be (for `[`, see operand_expected).
  int statement_tokens_ = 0;
  TokenKind last_kind_ = TokenKind::end_of_line;
  Keyword first_keyword_ = Keyword::none;
  Keyword last_keyword_ = Keyword::none;
  // How much of `text NAME, NAME` the statement so far is (0: none of it,
  // 4: all), and the text block its end opens.
  int text_shape_ = 0;
  bool in_text_ = false;
  TextPosition text_start_;
};

}  // namespace textvid::compiler
