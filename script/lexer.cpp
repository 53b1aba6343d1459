/*
 * Turns script source into tokens on demand: each next() call skips blanks, comments and `;` line
 * continuations, then dispatches on the first character to the number, name, string, dotted-word
 * or punctuation scanner. The cursor at_, the current line's start and its number give every token
 * a line and 1-based byte column. The line_has_tokens_ flag makes a line that produced tokens end
 * with one end_of_line token, while blank and comment-only lines produce none. String text is
 * always stored as code page 437 bytes, copied from cp437 source or decoded from UTF-8 and mapped.
 * Every error throws ScriptError carrying the file and position.
 */
#include "script/lexer.hpp"

#include <array>
#include <charconv>
#include <cstdio>
#include <system_error>

#include "charset/ascii.hpp"
#include "script/limits.hpp"

#include "charset/cp437.hpp"
#include "charset/utf8.hpp"

namespace textvid::script {
namespace {

// A newline is not blank, because next() turns it into an end_of_line token.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || is_digit(c); }

// Names are matched against these by comparing their upper-cased text with spelling(kind), so
// keywords are case-insensitive.
constexpr std::array keywords = {
    TokenKind::kw_if,        TokenKind::kw_elseif,  TokenKind::kw_else,     TokenKind::kw_endif,
    TokenKind::kw_do,        TokenKind::kw_while,   TokenKind::kw_enddo,    TokenKind::kw_for,
    TokenKind::kw_to,        TokenKind::kw_step,    TokenKind::kw_next,     TokenKind::kw_exit,
    TokenKind::kw_loop,      TokenKind::kw_quit,    TokenKind::kw_nil,      TokenKind::kw_case,
    TokenKind::kw_otherwise, TokenKind::kw_endcase, TokenKind::kw_function, TokenKind::kw_procedure,
    TokenKind::kw_return,    TokenKind::kw_local,
};
// Words between dots: .T. .F. .AND. .OR. .NOT.
constexpr std::array dotted = {TokenKind::true_, TokenKind::false_, TokenKind::and_, TokenKind::or_,
                               TokenKind::not_};

// The text stays empty and the number stays 0 unless the scanner that builds the token fills them.
Token make(TokenKind kind, Position position) { return Token{kind, position, {}, 0}; }

}  // namespace

Lexer::Lexer(const std::string& file, std::string_view source, Encoding encoding)
    : file_(file), source_(source), encoding_(encoding) {
  // Skips a UTF-8 byte order mark. Moving line_start_ along with at_ keeps the first token at
  // column 1: for "IF" after the mark, at_ = line_start_ = 3, so the column is 3 - 3 + 1 = 1.
  if (encoding_ == Encoding::utf8 && source_.starts_with("\xEF\xBB\xBF")) at_ = line_start_ = 3;
}

Token Lexer::next() {
  while (true) {
    skip_blanks();
    // If the source's last line has tokens but no final newline, that line first gets its
    // end_of_line here. From then on, every call returns end_of_file.
    if (at_end()) {
      if (line_has_tokens_) {
        line_has_tokens_ = false;
        return make(TokenKind::end_of_line, here());
      }
      return make(TokenKind::end_of_file, here());
    }
    const char c = peek();
    // The position is taken before newline() moves to the next line, so an end_of_line token
    // points at the newline that ends its line.
    if (c == '\n') {
      const Position position = here();
      newline();
      // A line with no tokens emits nothing, so blank lines never reach the parser.
      if (line_has_tokens_) {
        line_has_tokens_ = false;
        return make(TokenKind::end_of_line, position);
      }
      continue;
    }
    // `*` starts a comment only as the first thing on a line; after a token it is multiplication.
    // `//` and `&&` start a comment anywhere.
    if ((!line_has_tokens_ && c == '*') || starts_comment()) {
      skip_to_end_of_line();
      continue;
    }
    if (c == ';') {
      continue_line();
      continue;
    }
    // Setting the flag here is what obliges the next newline or the end of the source to emit
    // end_of_line.
    line_has_tokens_ = true;
    return token();
  }
}

Position Lexer::here() const {
  // The column counts bytes, not characters. A column beyond max_position fails, reported at
  // column 1 of the line.
  const std::size_t column = at_ - line_start_ + 1;
  if (column > std::size_t{max_position}) {
    fail({line_, 1}, "line longer than " + std::to_string(max_position) + " bytes");
  }
  return {line_, static_cast<std::int32_t>(column)};
}

void Lexer::newline() {
  // The limit is checked before the increment, so line_ never exceeds max_position.
  if (line_ == max_position) fail(here(), "more than " + std::to_string(max_position) + " lines");
  ++at_;
  ++line_;
  line_start_ = at_;
}

// Never returns normally; it always throws.
void Lexer::fail(Position position, const std::string& message) const {
  throw ScriptError(file_, position, message);
}

void Lexer::skip_blanks() {
  while (!at_end() && is_blank(peek())) ++at_;
}

bool Lexer::starts_comment() const {
  return (peek() == '/' && peek(1) == '/') || (peek() == '&' && peek(1) == '&');
}

void Lexer::skip_to_end_of_line() {
  // Stops on the newline rather than after it, so next() still sees the newline and can emit
  // end_of_line.
  const std::size_t end = source_.find('\n', at_);
  at_ = end == std::string_view::npos ? source_.size() : end;
}

// A `;` continues the statement only when nothing but a comment follows
// it on its line.
void Lexer::continue_line() {
  // The error position is the `;` itself, not whatever follows it.
  const Position position = here();
  ++at_;
  skip_blanks();
  if (starts_comment()) skip_to_end_of_line();
  // "a := 1 ; b" fails here, while "x := 1 + ;  // note" continues on the next line.
  if (!at_end() && peek() != '\n') fail(position, "';' continues a line only at its end");
  // The newline is consumed without a token and line_has_tokens_ stays set, so the next line's
  // tokens join the same statement. At the end of the source there is no newline to consume.
  if (!at_end()) newline();
}

Token Lexer::token() {
  const Position position = here();
  const char c = peek();
  // A leading dot followed by a digit, as in ".5", is a number. Any other dot is left to
  // dotted_word.
  if (is_digit(c) || (c == '.' && is_digit(peek(1)))) return number(position);
  if (is_name_start(c)) return name(position);
  if (c == '"' || c == '\'') return string(position);
  if (c == '.') return dotted_word(position);
  return punctuation(position);
}

Token Lexer::number(Position position) {
  const std::size_t start = at_;
  while (is_digit(peek())) ++at_;
  // A fraction needs a digit after the dot. In "1.AND." this leaves the dot alone, so the number
  // is 1 and ".AND." is lexed next.
  if (peek() == '.' && is_digit(peek(1))) {
    ++at_;
    while (is_digit(peek())) ++at_;
  }
  Token token = make(TokenKind::number, position);
  const std::string_view digits = source_.substr(start, at_ - start);
  // Only digits and at most one dot were collected, so the one failure checked here is a value out
  // of range.
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), token.number);
  if (error != std::errc{}) fail(position, "number too large");
  // Rejects input such as "12abc" instead of splitting it into a number and a name.
  if (is_name_char(peek())) fail(here(), "unexpected character after number");
  return token;
}

Token Lexer::name(Position position) {
  const std::size_t start = at_;
  while (is_name_char(peek())) ++at_;
  const std::string_view text = source_.substr(start, at_ - start);
  // The upper-cased key is used only for keyword matching. A name token keeps its original
  // spelling in text.
  const std::string key = charset::upper_ascii(text);
  for (TokenKind keyword : keywords) {
    if (key == spelling(keyword)) return make(keyword, position);
  }
  Token token = make(TokenKind::name, position);
  token.text = std::string(text);
  return token;
}

Token Lexer::dotted_word(Position position) {
  // Scans letters after the dot and then needs a closing dot. The whole word, dots included and
  // upper-cased, is compared with the spellings of the dotted kinds, so ".and." matches like
  // ".AND.".
  std::size_t end = at_ + 1;
  while (end < source_.size() && is_name_start(source_[end])) ++end;
  if (end < source_.size() && source_[end] == '.') {
    const std::string key = charset::upper_ascii(source_.substr(at_, end + 1 - at_));
    for (TokenKind kind : dotted) {
      if (key == spelling(kind)) {
        at_ = end + 1;
        return make(kind, position);
      }
    }
  }
  // A dot that is not a number and not a known dotted word fails, whether it stands alone or opens
  // something like ".X.".
  fail(position, "unexpected '.'");
}

Token Lexer::string(Position position) {
  const char quote = peek();
  ++at_;
  Token token = make(TokenKind::string, position);
  // A string ends at the quote character that opened it. It has no escapes and cannot cross a
  // newline.
  while (!at_end() && peek() != quote && peek() != '\n') {
    // The size is checked before each byte is appended, so the text holds at most
    // max_literal_length bytes.
    if (token.text.size() == max_literal_length) {
      fail(position, "string longer than " + std::to_string(max_literal_length) + " bytes");
    }
    // In cp437 source every byte is taken unchanged.
    if (encoding_ == Encoding::cp437) {
      token.text.push_back(peek());
      ++at_;
      continue;
    }
    const Position character_position = here();
    // This path has no other step, so next_utf8 must move at_ past the character it decodes.
    const std::optional<char32_t> character = charset::next_utf8(source_, at_);
    if (!character) fail(character_position, "invalid UTF-8 in string");
    // Each decoded character must map to a single code page 437 byte, which keeps string text in
    // one encoding whatever the source was.
    const std::optional<std::uint8_t> byte = charset::from_unicode(*character);
    if (!byte) {
      char message[64];
      std::snprintf(message, sizeof message, "character U+%04X has no code page 437 byte",
                    static_cast<unsigned>(*character));
      fail(character_position, message);
    }
    token.text.push_back(static_cast<char>(*byte));
  }
  // Reached only at the end of the source or at a newline before the closing quote.
  if (peek() != quote) fail(position, "unterminated string");
  ++at_;
  return token;
}

Token Lexer::punctuation(Position position) {
  const char c = peek();
  const char next = peek(1);
  // Both helpers advance past the operator and stamp the token with the operator's starting
  // position.
  auto two = [&](TokenKind kind) {
    at_ += 2;
    return make(kind, position);
  };
  auto one = [&](TokenKind kind) {
    at_ += 1;
    return make(kind, position);
  };
  switch (c) {
    // A `:` not followed by `=` falls out of the switch and is reported as an unexpected
    // character.
    case ':':
      if (next == '=') return two(TokenKind::assign);
      break;
    // `==` gives exactly_equal and a single `=` gives equal; the comparison is not assignment,
    // which is `:=`.
    case '=': return next == '=' ? two(TokenKind::exactly_equal) : one(TokenKind::equal);
    case '!': return next == '=' ? two(TokenKind::not_equal) : one(TokenKind::not_);
    case '<':
      if (next == '>') return two(TokenKind::not_equal);
      return next == '=' ? two(TokenKind::less_equal) : one(TokenKind::less);
    case '>': return next == '=' ? two(TokenKind::greater_equal) : one(TokenKind::greater);
    // `#`, `<>` and `!=` all give not_equal, while a lone `!` is the logical not.
    case '#': return one(TokenKind::not_equal);
    case '?': return one(TokenKind::question);
    case '@': return one(TokenKind::at);
    case ',': return one(TokenKind::comma);
    case '(': return one(TokenKind::left_paren);
    case ')': return one(TokenKind::right_paren);
    case '+': return one(TokenKind::plus);
    case '-': return one(TokenKind::minus);
    // A `*` reaches here only after a token on the same line; at the start of a line next() treats
    // it as a comment.
    case '*': return one(TokenKind::star);
    case '/': return one(TokenKind::slash);
    case '%': return one(TokenKind::percent);
    case '[': return one(TokenKind::left_bracket);
    case ']': return one(TokenKind::right_bracket);
    case '{': return one(TokenKind::left_brace);
    case '}': return one(TokenKind::right_brace);
    default: break;
  }
  const auto byte = static_cast<unsigned char>(c);
  char message[48];
  // Printable ASCII is shown as itself and any other byte in hex, so byte 0xC4 gives "unexpected
  // byte C4h".
  if (byte >= 0x21 && byte < 0x7F) {
    std::snprintf(message, sizeof message, "unexpected character '%c'", c);
  } else {
    std::snprintf(message, sizeof message, "unexpected byte %02Xh", unsigned{byte});
  }
  fail(position, message);
}

}  // namespace textvid::script
