#include "term/glyph_table.hpp"

#include <cstdint>
#include <cwchar>

#include "charset/cp437.hpp"

namespace textvid::term {

std::array<wchar_t, 256> glyph_table() {
  std::array<wchar_t, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    const auto glyph = static_cast<wchar_t>(charset::glyph(static_cast<std::uint8_t>(byte)));
    table[static_cast<std::size_t>(byte)] = wcwidth(glyph) == 1 ? glyph : L'?';
  }
  return table;
}

}  // namespace textvid::term
