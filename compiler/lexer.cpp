#include "lexer.hpp"

#include <charconv>
#include <cstdio>
#include <optional>
#include <system_error>

#include "charset/cp437.hpp"
#include "charset/utf8.hpp"
#include "compiler/limits.hpp"
#include "text_error.hpp"

namespace textvid::compiler {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || is_digit(c); }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

Token make(TokenKind kind, TextPosition position) {
  Token token;
  token.kind = kind;
  token.position = position;
  return token;
}

// Words between dots, any case; .Y. and .N. are .T. and .F.
struct Dotted {
  const char* word;
  TokenKind kind;
};
constexpr Dotted dotted_words[] = {
    {"T", TokenKind::true_},  {"Y", TokenKind::true_},  {"F", TokenKind::false_},
    {"N", TokenKind::false_}, {"AND", TokenKind::and_}, {"OR", TokenKind::or_},
    {"NOT", TokenKind::not_},
};

// The length of the dotted word at the start of `text` (".AND." is 5), or 0.
std::size_t dotted_length(std::string_view text, TokenKind* kind) {
  for (const Dotted& d : dotted_words) {
    const std::string_view word(d.word);
    if (text.size() < word.size() + 2 || text[word.size() + 1] != '.') continue;
    bool same = true;
    for (std::size_t i = 0; i < word.size(); ++i) same = same && upper(text[i + 1]) == word[i];
    if (same) {
      if (kind != nullptr) *kind = d.kind;
      return word.size() + 2;
    }
  }
  return 0;
}

// Whether `token`, the statement's token number `index` (from 0), fits
// the statement `text NAME, NAME`.
bool is_text_shape(int index, const Token& token) {
  switch (index) {
    case 0: return is_text_word(token);
    case 1:
    case 3: return token.kind == TokenKind::name;
    case 2: return token.kind == TokenKind::comma;
    default: return false;
  }
}

// A text block ends at a line whose first word is ENDTEXT.
bool closes_text_block(std::string_view line) {
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return false;
  line.remove_prefix(start);
  constexpr std::string_view word = "ENDTEXT";
  if (line.size() < word.size() || !is_word(line.substr(0, word.size()), word)) return false;
  return line.size() == word.size() || is_blank(line[word.size()]);
}

}  // namespace

Lexer::Lexer(std::string_view source, Encoding encoding) : source_(source), encoding_(encoding) {
  if (source_.size() > max_source_bytes) {
    fail_at({1, 1}, "text longer than " + std::to_string(max_source_bytes) + " bytes");
  }
  if (encoding_ == Encoding::utf8 && source_.starts_with("\xEF\xBB\xBF")) at_ = line_start_ = 3;
}

TextPosition Lexer::here() const {
  const std::size_t column = at_ - line_start_ + 1;
  // Just after a line's last byte, where its end is, is still on it.
  if (column > max_line_bytes + 1) {
    fail_at({line_, 1}, "line longer than " + std::to_string(max_line_bytes) + " bytes");
  }
  return {line_, static_cast<std::int32_t>(column)};
}

void Lexer::newline() {
  ++at_;
  ++line_;
  line_start_ = at_;
  line_has_tokens_ = false;
}

// Skips one comment if one starts here.
bool Lexer::skip_comment() {
  const char c = peek();
  if ((c == '/' && peek(1) == '/') || (c == '&' && peek(1) == '&') ||
      (c == '*' && !line_has_tokens_)) {
    const std::size_t end = source_.find('\n', at_);
    at_ = end == std::string_view::npos ? source_.size() : end;
    return true;
  }
  if (c == '/' && peek(1) == '*') {
    const TextPosition start = here();
    at_ += 2;
    while (!at_end() && !(peek() == '*' && peek(1) == '/')) {
      if (peek() == '\n') {
        newline();
        line_has_tokens_ = true;  // a `*` after the comment is no comment line
      } else {
        ++at_;
      }
    }
    if (at_end()) fail_at(start, "'/*' without '*/'");
    at_ += 2;
    return true;
  }
  return false;
}

Token Lexer::next() {
  while (true) {
    if (in_text_ && at_ == line_start_ && statement_tokens_ == 0) {
      if (at_end()) fail_at(text_start_, "TEXT without ENDTEXT");
      if (!closes_text_block(source_.substr(at_, source_.find('\n', at_) - at_))) {
        return text_line();
      }
      in_text_ = false;
      at_ = std::min(source_.find('\n', at_), source_.size());
      continue;
    }
    while (!at_end() && is_blank(peek())) ++at_;
    // Ctrl-Z, which DOS editors leave at the end of a file, ends the text.
    if (peek() == '\x1A') source_ = source_.substr(0, at_);
    const bool ends_statement = at_end() || peek() == '\n' || peek() == ';';
    if (ends_statement && statement_tokens_ > 0) {
      const Token end = make(TokenKind::end_of_line, here());
      if (text_shape_ == 4) in_text_ = true;
      text_shape_ = 0;
      statement_tokens_ = 0;
      last_kind_ = TokenKind::end_of_line;
      first_keyword_ = last_keyword_ = Keyword::none;
      return end;
    }
    if (at_end()) return make(TokenKind::end_of_file, here());
    if (peek() == '\n') {
      here();  // the line's length is checked at its end at the latest
      newline();
      continue;
    }
    if (peek() == ';') {
      ++at_;
      continue;
    }
    if (skip_comment()) continue;
    return finish(token());
  }
}

// Keeps what operand_expected() needs to know of the statement so far.
Token Lexer::finish(Token token) {
  token.starts_statement = statement_tokens_ == 0;
  if (token.starts_statement) text_start_ = token.position;
  text_shape_ =
      text_shape_ == statement_tokens_ && text_shape_ < 4 && is_text_shape(statement_tokens_, token)
          ? text_shape_ + 1
          : 0;
  last_keyword_ = Keyword::none;
  if (token.kind == TokenKind::name && statement_tokens_ < 2) {
    last_keyword_ = token.keyword;
    if (statement_tokens_ == 0) first_keyword_ = last_keyword_;
  }
  ++statement_tokens_;
  line_has_tokens_ = true;
  last_kind_ = token.kind;
  return token;
}

// Whether a `[` here starts a string rather than an index: it does where
// an operand may stand, that is not after a name, `)`, `]` or `}` -- but
// after a statement's keyword that an expression follows (`RETURN [x]`,
// `DO WHILE [a] $ b`), the keyword is no name.
bool Lexer::operand_expected() const {
  switch (last_kind_) {
    case TokenKind::name:
      if (statement_tokens_ == 1) {
        switch (last_keyword_) {
          case Keyword::if_:
          case Keyword::elseif:
          case Keyword::case_:
          case Keyword::while_:
          case Keyword::return_:
          case Keyword::break_: return true;
          default: return false;
        }
      }
      return statement_tokens_ == 2 && first_keyword_ == Keyword::do_ &&
             last_keyword_ == Keyword::while_;
    case TokenKind::macro:
    case TokenKind::right_paren:
    case TokenKind::right_bracket:
    case TokenKind::right_brace: return false;
    default: return true;
  }
}

Token Lexer::token() {
  const TextPosition position = here();
  const char c = peek();
  if (is_digit(c) || (c == '.' && is_digit(peek(1)))) return number(position);
  if (is_name_start(c) || (c == '&' && is_name_start(peek(1)))) return word(position);
  if (c == '"' || c == '\'') return string(position, c);
  if (c == '[' && operand_expected()) return string(position, ']');
  if (c == '.') return dotted_word(position);
  return punctuation(position);
}

// number -> digits ['.' [digits]] | '.' digits; a '.' that starts .AND.
// and its kind is no decimal point.
Token Lexer::number(TextPosition position) {
  const std::size_t start = at_;
  while (is_digit(peek())) ++at_;
  std::uint16_t decimals = 0;
  if (peek() == '.' && dotted_length(source_.substr(at_), nullptr) == 0) {
    ++at_;
    while (is_digit(peek())) {
      ++at_;
      ++decimals;
    }
  }
  if (at_ - start > max_number_literal) {
    fail_at(position, "number longer than " + std::to_string(max_number_literal) + " characters");
  }
  Token token = make(TokenKind::number, position);
  token.decimals = decimals;
  std::string digits(source_.substr(start, at_ - start));
  if (digits.back() == '.') digits.pop_back();
  if (digits.front() == '.') digits.insert(0, "0");
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), token.number);
  if (error != std::errc{}) fail_at(position, "number too large");
  if (is_name_char(peek())) fail_at(here(), "unexpected character after a number");
  return token;
}

// word -> piece {piece}, piece -> letters, digits and '_' | '&' name ['.']
// A word with a '&' in it is a macro: its text is expanded when it runs.
Token Lexer::word(TextPosition position) {
  const std::size_t start = at_;
  bool macro = false;
  while (true) {
    if (is_name_char(peek())) {
      ++at_;
    } else if (peek() == '&' && is_name_start(peek(1))) {
      macro = true;
      ++at_;
      while (is_name_char(peek())) ++at_;
      if (peek() == '.') ++at_;  // ends the macro's name; `&a.b` is a's value, then "b"
    } else {
      break;
    }
  }
  Token token = make(macro ? TokenKind::macro : TokenKind::name, position);
  token.text = std::string(source_.substr(start, at_ - start));
  if (!macro) token.keyword = keyword_of(token.text);
  return token;
}

Token Lexer::dotted_word(TextPosition position) {
  TokenKind kind = TokenKind::true_;
  const std::size_t length = dotted_length(source_.substr(at_), &kind);
  if (length == 0) fail_at(position, "unexpected '.'");
  at_ += length;
  return make(kind, position);
}

Token Lexer::string(TextPosition position, char close) {
  ++at_;
  Token token = make(TokenKind::string, position);
  while (!at_end() && peek() != close && peek() != '\n') {
    if (token.text.size() == max_string_literal) {
      fail_at(position, "string longer than " + std::to_string(max_string_literal) + " bytes");
    }
    append_character(token);
  }
  if (peek() != close) fail_at(position, std::string("string without its closing ") + close);
  here();
  ++at_;
  return token;
}

// The character at the text's position onto `token`'s bytes, as code page
// 437.
void Lexer::append_character(Token& token) {
  if (encoding_ == Encoding::cp437) {
    token.text.push_back(peek());
    ++at_;
    return;
  }
  {
    const TextPosition character_position = here();
    const std::optional<char32_t> character = charset::next_utf8(source_, at_);
    if (!character) fail_at(character_position, "invalid UTF-8 in a string");
    const std::optional<std::uint8_t> byte = charset::from_unicode(*character);
    if (!byte) {
      char message[64];
      std::snprintf(message, sizeof message, "character U+%04X has no code page 437 byte",
                    static_cast<unsigned>(*character));
      fail_at(character_position, message);
    }
    token.text.push_back(static_cast<char>(*byte));
  }
}

// One line of a text block, as written, without its line end, which it
// takes too.
Token Lexer::text_line() {
  Token token = make(TokenKind::text_line, here());
  while (!at_end() && peek() != '\n') {
    if (peek() == '\r' && (peek(1) == '\n' || at_ + 1 == source_.size())) {
      ++at_;
      continue;
    }
    append_character(token);
    here();  // the line's bound
  }
  if (!at_end()) newline();  // so every line, an empty one too, is taken once
  token.starts_statement = true;
  return token;
}

Token Lexer::punctuation(TextPosition position) {
  const char c = peek();
  const char next = peek(1);
  auto take = [&](TokenKind kind, std::size_t length) {
    at_ += length;
    return make(kind, position);
  };
  switch (c) {
    case ':': return next == '=' ? take(TokenKind::assign, 2) : take(TokenKind::colon, 1);
    case '+':
      if (next == '+') return take(TokenKind::increment, 2);
      return next == '=' ? take(TokenKind::plus_assign, 2) : take(TokenKind::plus, 1);
    case '-':
      if (next == '-') return take(TokenKind::decrement, 2);
      if (next == '>') return take(TokenKind::arrow, 2);
      return next == '=' ? take(TokenKind::minus_assign, 2) : take(TokenKind::minus, 1);
    case '*':
      if (next == '*') {
        return peek(2) == '=' ? take(TokenKind::power_assign, 3) : take(TokenKind::power, 2);
      }
      return next == '=' ? take(TokenKind::star_assign, 2) : take(TokenKind::star, 1);
    case '/': return next == '=' ? take(TokenKind::slash_assign, 2) : take(TokenKind::slash, 1);
    case '%': return next == '=' ? take(TokenKind::percent_assign, 2) : take(TokenKind::percent, 1);
    case '^': return next == '=' ? take(TokenKind::power_assign, 2) : take(TokenKind::power, 1);
    case '=': return next == '=' ? take(TokenKind::exactly_equal, 2) : take(TokenKind::equal, 1);
    case '!': return next == '=' ? take(TokenKind::not_equal, 2) : take(TokenKind::not_, 1);
    case '<':
      if (next == '>') return take(TokenKind::not_equal, 2);
      return next == '=' ? take(TokenKind::less_equal, 2) : take(TokenKind::less, 1);
    case '>': return next == '=' ? take(TokenKind::greater_equal, 2) : take(TokenKind::greater, 1);
    case '#': return take(TokenKind::not_equal, 1);
    case '$': return take(TokenKind::dollar, 1);
    case '@': return take(TokenKind::at, 1);
    case '&':
      if (next == '(') return take(TokenKind::ampersand, 1);
      fail_at(position, "'&' must be followed by a name or '('");
    case ',': return take(TokenKind::comma, 1);
    case '|': return take(TokenKind::pipe, 1);
    case '(': return take(TokenKind::left_paren, 1);
    case ')': return take(TokenKind::right_paren, 1);
    case '[': return take(TokenKind::left_bracket, 1);
    case ']': return take(TokenKind::right_bracket, 1);
    case '{': return take(TokenKind::left_brace, 1);
    case '}': return take(TokenKind::right_brace, 1);
    default: break;
  }
  const auto byte = static_cast<unsigned char>(c);
  char message[48];
  if (byte >= 0x21 && byte < 0x7F) {
    std::snprintf(message, sizeof message, "unexpected character '%c'", c);
  } else {
    std::snprintf(message, sizeof message, "unexpected byte %02Xh", unsigned{byte});
  }
  fail_at(position, message);
}

}  // namespace textvid::compiler
