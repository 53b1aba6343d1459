/*
 * Writes runs of cells into a rectangle that the constructor maps once, when all of it fits in
 * video memory. Each write asks mapped whether its cells lie inside that mapping. If they do, it
 * stores straight into video memory; if not, it walks the cells from cell_cursor with walk_cells.
 * Either way cell_cursor is left just past the last cell written.
 */
#include "cell_area.hpp"

#include <array>
#include <cassert>

#include "platform/cell_rows.hpp"

namespace textvid::screen::video {

CellArea::CellArea(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right)
    : top_(top), left_(left), bottom_(bottom), right_(right) {
  ensure_video_base();
  // An empty rectangle leaves first_ null, so every write takes the walk.
  if (top > bottom || left > right) return;
  point_cell_cursor(top, left);
  // Bytes from (top, left) through the last cell of (bottom, right): rows 2..4 and columns 10..19
  // give 2 * 160 + 10 * 2 = 340.
  const std::size_t extent = static_cast<std::size_t>(bottom - top) * platform::bytes_per_row +
                             static_cast<std::size_t>(right - left + 1) * sizeof(Cell);
  // A null data pointer means the extent could not be mapped whole; first_ then stays null.
  first_ = platform::video_memory().map_whole(cell_cursor, extent).data();
  // Lets advance_cursor rebuild cell_cursor from a pointer into the mapping.
  first_offset_ = cell_cursor.offset;
}

void CellArea::write_rows(std::int32_t first_row, std::int32_t last_row, std::int32_t column,
                          std::int32_t width, const EdgedRun& run) {
  if (first_row > last_row) return;
  std::uint8_t* at = mapped(first_row, column, width, last_row);
  // If any row falls outside the mapping, every row goes through write, each with its own bracket.
  if (at == nullptr) {
    for (std::int32_t row = first_row; row <= last_row; ++row) write(row, column, width, run);
    return;
  }
  const auto cells = static_cast<std::size_t>(width);
  const std::size_t row_bytes = cells * sizeof(Cell);
  const auto rows = static_cast<std::size_t>(last_row - first_row + 1);
  // The row image holds one screen row, so width must fit in it.
  assert(width <= platform::screen_columns);
  // Every row is the same: stored once here, then copied to each.
  std::array<std::uint8_t, platform::bytes_per_row> image;
  store(std::span(image).first(row_bytes), run);
  // With the bracket skipped, all rows are copied in one call; otherwise the cursor is hidden
  // around each row's copy alone.
  if (bracket_.skipped()) {
    platform::cell_rows::copy(at, platform::bytes_per_row, image.data(), 0, rows, row_bytes);
  } else {
    for (std::size_t row = 0; row < rows; ++row) {
      input::MouseCursorHidden hidden(bracket_);
      platform::cell_rows::copy(at + row * platform::bytes_per_row, 0, image.data(), 0, 1,
                                row_bytes);
    }
  }
  // Leaves cell_cursor past the last row's cells, as the row-by-row path does.
  advance_cursor(at + (rows - 1) * platform::bytes_per_row, cells);
}

void CellArea::write_sides(std::int32_t first_row, std::int32_t last_row, std::int32_t left_column,
                           Cell left, std::int32_t right_column, Cell right) {
  if (first_row > last_row) return;
  std::uint8_t* left_at = mapped(first_row, left_column, 1, last_row);
  std::uint8_t* right_at = mapped(first_row, right_column, 1, last_row);
  // Both sides fall back together, written right before left on each row, the same order as the
  // mapped loop.
  if (left_at == nullptr || right_at == nullptr) {
    for (std::int32_t row = first_row; row <= last_row; ++row) {
      write(row, right_column, right);
      write(row, left_column, left);
    }
    return;
  }
  const input::CursorBracket bracket = bracket_;  // as in write_rows
  // Breaking before the step keeps left_at on the last row, so neither pointer moves past the
  // mapping.
  for (std::int32_t row = first_row;; ++row) {
    {
      input::MouseCursorHidden hidden(bracket);
      platform::put_cell(std::span(right_at, sizeof(Cell)), 0, right);
    }
    {
      input::MouseCursorHidden hidden(bracket);
      platform::put_cell(std::span(left_at, sizeof(Cell)), 0, left);
    }
    if (row == last_row) break;
    left_at += platform::bytes_per_row;
    right_at += platform::bytes_per_row;
  }
  // The left cell is written last on each row, so cell_cursor lands just past it.
  advance_cursor(left_at, 1);
}

void CellArea::walk(std::int32_t row, std::int32_t column, std::size_t cells, const EdgedRun& run) {
  point_cell_cursor(row, column);
  std::size_t next = 0;
  // Empty stretches still add their count to next, so run.at sees each cell's index in the whole
  // run.
  walk_cells(cells, [&](std::span<std::uint8_t> bytes, std::size_t visited) {
    for (std::size_t i = 0; i < bytes.size() / sizeof(Cell); ++i) {
      platform::put_cell(bytes, i, run.at(next + i, cells));
    }
    next += visited;
  });
}

}  // namespace textvid::screen::video
