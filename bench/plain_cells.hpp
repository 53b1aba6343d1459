// Cells in plain memory, as the baselines that need no screen library
// write them. A cell is a 16-bit word, character in the low byte and
// attribute in the high one, which on this little-endian machine is the
// byte order of text video memory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace textvid::bench {

using PlainCell = std::uint16_t;

constexpr PlainCell plain_cell(char character, std::uint8_t colour) {
  return static_cast<PlainCell>(static_cast<std::uint8_t>(character) | colour << 8);
}

// The text writers' limit: a plain loop interleaving the characters and
// `colour`, then blank cells up to `count`.
inline void write_plain_text(PlainCell* cells, std::string_view text, int count,
                             std::uint8_t colour) {
  const int taken = std::min(count, static_cast<int>(text.size()));
  for (int i = 0; i < taken; ++i) {
    cells[i] = plain_cell(text[static_cast<std::size_t>(i)], colour);
  }
  std::fill(cells + taken, cells + count, plain_cell(' ', colour));
}

}  // namespace textvid::bench
