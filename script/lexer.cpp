#include "script/lexer.hpp"

#include <array>
#include <charconv>
#include <cstdio>

#include "charset/ascii.hpp"
#include "charset/cp437.hpp"
#include "charset/utf8.hpp"

namespace textvid::script {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool is_name_char(char c) { return is_name_start(c) || is_digit(c); }

constexpr std::array keywords = {
    TokenKind::kw_if,    TokenKind::kw_elseif, TokenKind::kw_else, TokenKind::kw_endif,
    TokenKind::kw_do,    TokenKind::kw_while,  TokenKind::kw_enddo, TokenKind::kw_for,
    TokenKind::kw_to,    TokenKind::kw_step,   TokenKind::kw_next, TokenKind::kw_exit,
    TokenKind::kw_loop,  TokenKind::kw_quit,   TokenKind::kw_nil,
};
// Words between dots: .T. .F. .AND. .OR. .NOT.
constexpr std::array dotted = {TokenKind::true_, TokenKind::false_, TokenKind::and_,
                               TokenKind::or_, TokenKind::not_};

class Lexer {
 public:
  Lexer(const std::string& file, std::string_view source, Encoding encoding)
      : file_(file), source_(source), encoding_(encoding) {
    if (encoding_ == Encoding::utf8 && source_.starts_with("\xEF\xBB\xBF")) at_ = line_start_ = 3;
  }

  std::vector<Token> run() {
    std::vector<Token> tokens;
    bool line_has_tokens = false;
    while (true) {
      skip_blanks();
      if (at_end()) break;
      const char c = peek();
      if (c == '\n') {
        if (line_has_tokens) tokens.push_back(make(TokenKind::end_of_line, here()));
        line_has_tokens = false;
        newline();
        continue;
      }
      if (!line_has_tokens && c == '*') {
        skip_to_end_of_line();
        continue;
      }
      if (starts_comment()) {
        skip_to_end_of_line();
        continue;
      }
      if (c == ';') {
        continue_line();
        continue;
      }
      tokens.push_back(token());
      line_has_tokens = true;
    }
    if (line_has_tokens) tokens.push_back(make(TokenKind::end_of_line, here()));
    tokens.push_back(make(TokenKind::end_of_file, here()));
    return tokens;
  }

 private:
  bool at_end() const { return at_ >= source_.size(); }
  char peek(std::size_t ahead = 0) const {
    return at_ + ahead < source_.size() ? source_[at_ + ahead] : '\0';
  }
  Position here() const { return {line_, static_cast<int>(at_ - line_start_) + 1}; }
  void newline() {
    ++at_;
    ++line_;
    line_start_ = at_;
  }
  [[noreturn]] void fail(Position position, const std::string& message) const {
    throw ScriptError(file_, position, message);
  }
  static Token make(TokenKind kind, Position position) { return Token{kind, position, {}, 0}; }

  void skip_blanks() {
    while (!at_end() && is_blank(peek())) ++at_;
  }
  bool starts_comment() const {
    return (peek() == '/' && peek(1) == '/') || (peek() == '&' && peek(1) == '&');
  }
  void skip_to_end_of_line() {
    while (!at_end() && peek() != '\n') ++at_;
  }

  // A `;` continues the statement only when nothing but a comment follows
  // it on its line.
  void continue_line() {
    const Position position = here();
    ++at_;
    skip_blanks();
    if (starts_comment()) skip_to_end_of_line();
    if (!at_end() && peek() != '\n') fail(position, "';' continues a line only at its end");
    if (!at_end()) newline();
  }

  Token token() {
    const Position position = here();
    const char c = peek();
    if (is_digit(c) || (c == '.' && is_digit(peek(1)))) return number(position);
    if (is_name_start(c)) return name(position);
    if (c == '"' || c == '\'') return string(position);
    if (c == '.') return dotted_word(position);
    return punctuation(position);
  }

  Token number(Position position) {
    const std::size_t start = at_;
    while (is_digit(peek())) ++at_;
    if (peek() == '.' && is_digit(peek(1))) {
      ++at_;
      while (is_digit(peek())) ++at_;
    }
    Token token = make(TokenKind::number, position);
    const std::string_view digits = source_.substr(start, at_ - start);
    std::from_chars(digits.data(), digits.data() + digits.size(), token.number);
    if (is_name_char(peek())) fail(here(), "unexpected character after number");
    return token;
  }

  Token name(Position position) {
    const std::size_t start = at_;
    while (is_name_char(peek())) ++at_;
    const std::string_view text = source_.substr(start, at_ - start);
    const std::string key = charset::upper_ascii(text);
    for (TokenKind keyword : keywords) {
      if (key == spelling(keyword)) return make(keyword, position);
    }
    Token token = make(TokenKind::name, position);
    token.text = std::string(text);
    return token;
  }

  Token dotted_word(Position position) {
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
    fail(position, "unexpected '.'");
  }

  Token string(Position position) {
    const char quote = peek();
    ++at_;
    Token token = make(TokenKind::string, position);
    while (!at_end() && peek() != quote && peek() != '\n') {
      if (encoding_ == Encoding::cp437) {
        token.text.push_back(peek());
        ++at_;
        continue;
      }
      const Position character_position = here();
      const std::optional<char32_t> character = charset::next_utf8(source_, at_);
      if (!character) fail(character_position, "invalid UTF-8 in string");
      const std::optional<std::uint8_t> byte = charset::from_unicode(*character);
      if (!byte) {
        char message[64];
        std::snprintf(message, sizeof message, "character U+%04X has no code page 437 byte",
                      static_cast<unsigned>(*character));
        fail(character_position, message);
      }
      token.text.push_back(static_cast<char>(*byte));
    }
    if (peek() != quote) fail(position, "unterminated string");
    ++at_;
    return token;
  }

  Token punctuation(Position position) {
    const char c = peek();
    const char next = peek(1);
    auto two = [&](TokenKind kind) {
      at_ += 2;
      return make(kind, position);
    };
    auto one = [&](TokenKind kind) {
      at_ += 1;
      return make(kind, position);
    };
    switch (c) {
      case ':': if (next == '=') return two(TokenKind::assign); break;
      case '=': return next == '=' ? two(TokenKind::exactly_equal) : one(TokenKind::equal);
      case '!': return next == '=' ? two(TokenKind::not_equal) : one(TokenKind::not_);
      case '<':
        if (next == '>') return two(TokenKind::not_equal);
        return next == '=' ? two(TokenKind::less_equal) : one(TokenKind::less);
      case '>': return next == '=' ? two(TokenKind::greater_equal) : one(TokenKind::greater);
      case '#': return one(TokenKind::not_equal);
      case '?': return one(TokenKind::question);
      case '@': return one(TokenKind::at);
      case ',': return one(TokenKind::comma);
      case '(': return one(TokenKind::left_paren);
      case ')': return one(TokenKind::right_paren);
      case '+': return one(TokenKind::plus);
      case '-': return one(TokenKind::minus);
      case '*': return one(TokenKind::star);
      case '/': return one(TokenKind::slash);
      case '%': return one(TokenKind::percent);
      default: break;
    }
    const auto byte = static_cast<unsigned char>(c);
    char message[48];
    if (byte >= 0x21 && byte < 0x7F) {
      std::snprintf(message, sizeof message, "unexpected character '%c'", c);
    } else {
      std::snprintf(message, sizeof message, "unexpected byte %02Xh", unsigned{byte});
    }
    fail(position, message);
  }

  const std::string& file_;
  std::string_view source_;
  Encoding encoding_;
  std::size_t at_ = 0;
  std::size_t line_start_ = 0;
  int line_ = 1;
};

}  // namespace

std::vector<Token> tokenize(const std::string& file, std::string_view source, Encoding encoding) {
  return Lexer(file, source, encoding).run();
}

}  // namespace textvid::script
