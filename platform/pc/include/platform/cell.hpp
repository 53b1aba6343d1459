// One text cell: its character, a code page 437 byte, then its attribute.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace textvid::platform {

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;

  friend bool operator==(const Cell&, const Cell&) = default;
};
// Laid out as video memory holds a cell: a Cell's bytes are the cell's.
static_assert(sizeof(Cell) == 2 && offsetof(Cell, attribute) == 1);

inline constexpr int bytes_per_cell = sizeof(Cell);

// Cell `index` of the cells stored from the start of `bytes`.
inline Cell cell_at(std::span<const std::uint8_t> bytes, std::size_t index) {
  return {bytes[index * bytes_per_cell], bytes[index * bytes_per_cell + 1]};
}
// One 16-bit store of the whole cell, its bytes in memory order on either
// byte order: a loop of them stores many cells at once.
inline void put_cell(std::span<std::uint8_t> bytes, std::size_t index, Cell cell) {
  static_assert(std::endian::native == std::endian::little ||
                std::endian::native == std::endian::big);
  constexpr bool little = std::endian::native == std::endian::little;
  const std::uint16_t first = little ? cell.character : cell.attribute;
  const std::uint16_t second = little ? cell.attribute : cell.character;
  const auto word = static_cast<std::uint16_t>(first | second << 8);
  std::memcpy(bytes.subspan(index * bytes_per_cell, bytes_per_cell).data(), &word, sizeof word);
}

}  // namespace textvid::platform
