#include "format.hpp"

#include <cmath>
#include <cstdio>

#include "charset/cp437.hpp"
#include "charset/utf8.hpp"

namespace textvid::script {
namespace {

std::string format_number(double number) {
  char text[400];
  if (number == 0) return "0";  // -0 too
  if (std::isfinite(number) && std::trunc(number) == number) {
    std::snprintf(text, sizeof text, "%.0f", number);
  } else {
    std::snprintf(text, sizeof text, "%.10g", number);
  }
  return text;
}

std::string format_string(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x7F) {
      out.push_back(c);
    } else {
      charset::append_utf8(out, charset::glyph(byte));
    }
  }
  return out;
}

}  // namespace

std::string format_value(const binding::Value& value) {
  if (value.is_number()) return format_number(value.number());
  if (value.is_string()) return format_string(value.string());
  if (value.is_logical()) return value.logical() ? ".T." : ".F.";
  if (value.is_array()) return "{...}";
  return "NIL";
}

const char* type_name(const binding::Value& value) {
  if (value.is_number()) return "number";
  if (value.is_string()) return "string";
  if (value.is_logical()) return "logical";
  if (value.is_array()) return "array";
  if (value.is_reference()) return "reference";
  return "NIL";
}

}  // namespace textvid::script
