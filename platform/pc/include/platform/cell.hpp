// One text cell: its character, a code page 437 byte, then its attribute.
#pragma once

#include <cstddef>
#include <cstdint>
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
inline void put_cell(std::span<std::uint8_t> bytes, std::size_t index, Cell cell) {
  bytes[index * bytes_per_cell] = cell.character;
  bytes[index * bytes_per_cell + 1] = cell.attribute;
}

}  // namespace textvid::platform
