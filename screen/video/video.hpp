// Where text video memory lies and the cell cursor that walks it.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/far_pointer.hpp"
#include "platform/pc.hpp"
#include "platform/screen_geometry.hpp"

namespace textvid::screen::video {

// The first cell of text video memory: null until the first screen
// operation detects it, then fixed for the life of the process.
extern platform::FarPointer video_base;

// The next cell to be written or read. It moves within video_base's
// segment: its offset is 16 bits, so past FFFEh it carries on at 0000h.
extern platform::FarPointer cell_cursor;

// Rows are always platform::screen_columns cells apart, whatever the mode.
using platform::Cell;
// Cells in one segment: a walk of more comes back to the same cells.
inline constexpr std::size_t segment_cells = 0x10000 / sizeof(Cell);

// B000h:0000 in video mode 7, B800h:0000 in every other.
void detect_video_base();
// Detects video_base unless it is known already. Inline, as the next
// one: every screen operation starts with both.
inline void ensure_video_base() {
  if (video_base.is_null()) [[unlikely]]
    detect_video_base();
}

// The address of cell (row, column): video_base plus
// 2 * (row * 80 + column) in 16-bit arithmetic, with no clipping (rows
// and columns that differ by a multiple of 65536 reach the same cell).
inline platform::FarPointer cell_address(std::int32_t row, std::int32_t column) {
  // Unsigned arithmetic wraps like the 16-bit original; only the low 16
  // bits of the offset are kept.
  const std::uint32_t cell = static_cast<std::uint32_t>(row) * platform::screen_columns +
                             static_cast<std::uint32_t>(column);
  return {video_base.segment, static_cast<std::uint16_t>(video_base.offset + cell * sizeof(Cell))};
}

// Points cell_cursor at (row, column).
inline void point_cell_cursor(std::int32_t row, std::int32_t column) {
  cell_cursor = cell_address(row, column);
}

// Walks the next `cells` cells from cell_cursor and leaves it past them.
// They are visited in order, in stretches, as visit(bytes, count): `bytes`
// are video memory's own 2 * count bytes for `count` consecutive cells, or
// empty when those cells lie outside video memory. This and walk_rows
// are the only ways the screen code reaches video memory; a visit must
// stay inside `bytes`, and must not depend on where the stretches split.
template <class Visit>
void walk_cells(std::size_t cells, Visit&& visit) {
  platform::VideoMemory& memory = platform::video_memory();
  while (cells > 0) {
    assert(cell_cursor.offset % sizeof(Cell) == 0);
    const std::size_t before_wrap = (0x10000 - std::size_t{cell_cursor.offset}) / sizeof(Cell);
    const std::size_t count = std::min(cells, before_wrap);
    const platform::VideoMemory::Split split = memory.map(cell_cursor, count * sizeof(Cell));
    const std::size_t below = split.before / sizeof(Cell);
    const std::size_t inside = split.inside.size() / sizeof(Cell);
    if (below > 0) visit(std::span<std::uint8_t>{}, below);
    if (inside > 0) visit(split.inside, inside);
    if (count > below + inside) visit(std::span<std::uint8_t>{}, count - below - inside);
    cell_cursor.offset = static_cast<std::uint16_t>(cell_cursor.offset + count * sizeof(Cell));
    cells -= count;
  }
}

// Walks a rectangle's cells: `rows` rows of `cells` cells, the first from
// (top, left) and each next one a row further down, and leaves cell_cursor
// past the last row's cells. When all the rows lie inside video memory
// without passing offset FFFFh (any rectangle on the displayed page) they
// are mapped once together and handed over whole, as block(first): cell
// (top, left) in video memory, each next row bytes_per_row bytes on.
// Other rectangles are walked row by row, each row's cells visited in
// order as walk_cells visits them. The two must do the same to the cells.
template <class Block, class Visit>
void walk_rows(std::int32_t top, std::int32_t left, std::int32_t rows, std::size_t cells,
               Block&& block, Visit&& visit) {
  if (rows <= 0) return;
  if (cells == 0) {
    point_cell_cursor(top + rows - 1, left);
    return;
  }
  point_cell_cursor(top, left);
  const std::size_t extent =
      (static_cast<std::size_t>(rows) - 1) * platform::bytes_per_row + cells * sizeof(Cell);
  if (std::uint8_t* first = platform::video_memory().map_whole(cell_cursor, extent).data()) {
    block(first);
    cell_cursor.offset = static_cast<std::uint16_t>(cell_cursor.offset + extent);
    return;
  }
  for (std::int32_t row = 0; row < rows; ++row) {
    point_cell_cursor(top + row, left);
    walk_cells(cells, visit);
  }
}

// Forgets video_base, as at the start of the process.
void reset_state();

}  // namespace textvid::screen::video
