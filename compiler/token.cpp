#include "token.hpp"

#include <array>

namespace textvid::compiler {

const char* spelling(TokenKind kind) {
  static constexpr std::array spellings = {
#define TEXTVID_COMPILER_TOKEN_SPELLING(name, spelling) spelling,
      TEXTVID_COMPILER_TOKENS(TEXTVID_COMPILER_TOKEN_SPELLING)
#undef TEXTVID_COMPILER_TOKEN_SPELLING
  };
  return spellings[static_cast<std::size_t>(kind)];
}

bool is_word(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != word[i]) return false;
  }
  return true;
}

bool is_text_word(const Token& word) {
  return word.kind == TokenKind::name && is_word(word.text, "TEXT");
}

}  // namespace textvid::compiler
