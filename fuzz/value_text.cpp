#include "value_text.hpp"

#include <cstdio>

namespace textvid::fuzz {
namespace {

constexpr std::size_t shown_bytes = 40;

}  // namespace

std::string printable(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) {
      text += "\\0";
    } else if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", unsigned{byte});
      text += escape;
    } else {
      text += c;
    }
  }
  return text;
}

std::string value_text(const binding::Value& value) {
  if (value.is_nil()) return "NIL";
  if (value.is_logical()) return value.logical() ? ".T." : ".F.";
  if (value.is_reference()) return "@(reference)";
  if (value.is_number()) {
    char number[32];
    std::snprintf(number, sizeof number, "%.17g", value.number());
    return number;
  }
  const std::string& bytes = value.string();
  if (bytes.size() <= shown_bytes) return '"' + printable(bytes) + '"';
  return '"' + printable(std::string_view(bytes).substr(0, shown_bytes)) + "\"... (" +
         std::to_string(bytes.size()) + " bytes)";
}

}  // namespace textvid::fuzz
