#include "script/token.hpp"

namespace textvid::script {

const char* spelling(TokenKind kind) {
  switch (kind) {
#define TEXTVID_TOKEN_SPELLING(name, text) \
  case TokenKind::name: return text;
    TEXTVID_TOKENS(TEXTVID_TOKEN_SPELLING)
#undef TEXTVID_TOKEN_SPELLING
  }
  return "?";
}

}  // namespace textvid::script
