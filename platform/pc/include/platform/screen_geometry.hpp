// The text screen as the video BIOS, the mouse driver and the host see it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/cell.hpp"

namespace textvid::platform {

inline constexpr int screen_rows = 25;
inline constexpr int screen_columns = 80;  // cells per row; rows lie this far apart
inline constexpr int screen_cells = screen_rows * screen_columns;
inline constexpr int bytes_per_row = screen_columns * bytes_per_cell;
inline constexpr std::size_t page_bytes = std::size_t{screen_cells} * bytes_per_cell;
// The mouse driver counts 8 pixels to a cell, across and down.
inline constexpr int pixels_per_cell = 8;

// A page of cells as video memory holds it, row by row.
using PageBytes = std::span<const std::uint8_t, page_bytes>;

// The index of the cell at (row, column) in a page.
constexpr std::size_t cell_index(int row, int column) {
  return static_cast<std::size_t>(row) * screen_columns + static_cast<std::size_t>(column);
}

inline constexpr int monochrome_mode = 7;

}  // namespace textvid::platform
