// Turns a script's text into tokens, one at a time, so that the parser can
// stop at its first error without the rest of the text ever being scanned.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "script/token.hpp"

namespace textvid::script {

// How a script file's bytes become the code page 437 bytes of its strings:
// UTF-8 characters each become their code page 437 byte; cp437 sources (as
// written on the original platform) are taken byte for byte.
enum class Encoding { utf8, cp437 };

// One statement per line; a `;` that ends a line (comments aside) joins the
// next one to it. Comments: `//` and `&&` to the end of the line, and lines
// whose first non-blank character is `*`. Every logical line ends with an
// end_of_line token, and the text with end_of_file (then again on every
// further call). Throws ScriptError for a malformed token, a number beyond
// the largest, a string literal longer than a string may be, or a text
// with more lines, or a line with more bytes, than a Position can count.
class Lexer {
 public:
  Lexer(const std::string& file, std::string_view source, Encoding encoding);

  Token next();

 private:
  bool at_end() const { return at_ >= source_.size(); }
  char peek(std::size_t ahead = 0) const {
    return at_ + ahead < source_.size() ? source_[at_ + ahead] : '\0';
  }
  Position here() const;
  void newline();
  [[noreturn]] void fail(Position position, const std::string& message) const;
  void skip_blanks();
  bool starts_comment() const;
  void skip_to_end_of_line();
  void continue_line();
  Token token();
  Token number(Position position);
  Token name(Position position);
  Token dotted_word(Position position);
  Token string(Position position);
  Token punctuation(Position position);

  const std::string& file_;
  std::string_view source_;
  Encoding encoding_;
  std::size_t at_ = 0;
  std::size_t line_start_ = 0;
  std::int32_t line_ = 1;
  bool line_has_tokens_ = false;
};

}  // namespace textvid::script
