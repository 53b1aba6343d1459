// Runs of cells written into one rectangle of the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "../../input/mouse_cursor.hpp"
#include "platform/cell.hpp"
#include "video.hpp"

namespace textvid::screen::video {

// A run of cells: `first`, then `middle` repeated, then `last`; a run of
// one cell is `first` alone, one of two is `first` and `last`.
struct EdgedRun {
  Cell first, middle, last;

  Cell at(std::size_t index, std::size_t width) const {
    if (index == 0) return first;
    return index + 1 == width ? last : middle;
  }
};

// Writes runs of cells as write_text_run writes text: each run brackets
// the mouse cursor (as the area's bracket, decided once, says) and leaves
// cell_cursor past its cells. The rectangle
// is mapped once, when all of it lies inside video memory without passing
// offset FFFFh; a run inside it is then stored straight into it, with no
// image of the run built first, except that write_rows stores its run
// once and copies that row to each of its rows. A run outside it, or any
// when it could not be mapped, is walked with walk_cells. write_rows and
// write_sides set cell_cursor once, after their last run: only the next
// screen operation reads it, never the bracket between runs.
class CellArea {
 public:
  // Rows top..bottom and columns left..right, inclusive. Detects
  // video_base if needed.
  CellArea(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right);

  // `width` cells of `run` from (row, column); none when width is 0.
  void write(std::int32_t row, std::int32_t column, std::int32_t width, const EdgedRun& run) {
    input::MouseCursorHidden hidden(bracket_);
    const auto cells = static_cast<std::size_t>(width);
    std::uint8_t* const at = mapped(row, column, width, row);
    if (at == nullptr) return walk(row, column, cells, run);
    store(std::span(at, cells * sizeof(Cell)), run);
    advance_cursor(at, cells);
  }

  // `run`, `width` cells (at most a screen row) from `column`, on each row
  // from first_row to last_row; none when first_row > last_row.
  void write_rows(std::int32_t first_row, std::int32_t last_row, std::int32_t column,
                  std::int32_t width, const EdgedRun& run);

  // On each row from first_row to last_row, `right` at right_column and
  // then `left` at left_column, each cell a run of its own: the sides of
  // a box. None when first_row > last_row.
  void write_sides(std::int32_t first_row, std::int32_t last_row, std::int32_t left_column,
                   Cell left, std::int32_t right_column, Cell right);

  // One cell at (row, column).
  void write(std::int32_t row, std::int32_t column, Cell cell) {
    input::MouseCursorHidden hidden(bracket_);
    std::uint8_t* const at = mapped(row, column, 1, row);
    if (at == nullptr) return walk(row, column, 1, {cell, cell, cell});
    platform::put_cell(std::span(at, sizeof(Cell)), 0, cell);
    advance_cursor(at, 1);
  }

 private:
  // Where cell (row, column) lies in the mapped rectangle, when the
  // rectangle is mapped and holds all `width` cells from there on every
  // row from `row` to last_row; else null.
  std::uint8_t* mapped(std::int32_t row, std::int32_t column, std::int32_t width,
                       std::int32_t last_row) const {
    if (first_ == nullptr || row < top_ || last_row > bottom_ || column < left_ ||
        column + width - 1 > right_) {
      return nullptr;
    }
    return first_ + static_cast<std::size_t>(row - top_) * platform::bytes_per_row +
           static_cast<std::size_t>(column - left_) * sizeof(Cell);
  }
  // Stores the run into `bytes`, as many cells as they hold. The middle
  // cell fills all of them, from the first byte, where a row usually
  // starts on a vector boundary, many cells a store; the two ends then
  // replace theirs.
  static void store(std::span<std::uint8_t> bytes, const EdgedRun& run) {
    const std::size_t cells = bytes.size() / sizeof(Cell);
    if (cells == 0) return;
    for (std::size_t i = 0; i < cells; ++i) platform::put_cell(bytes, i, run.middle);
    platform::put_cell(bytes, cells - 1, run.last);
    platform::put_cell(bytes, 0, run.first);
  }
  void advance_cursor(const std::uint8_t* at, std::size_t cells) {
    cell_cursor = {video_base.segment, static_cast<std::uint16_t>(
                                           first_offset_ + static_cast<std::size_t>(at - first_) +
                                           cells * sizeof(Cell))};
  }
  static void walk(std::int32_t row, std::int32_t column, std::size_t cells, const EdgedRun& run);

  input::CursorBracket bracket_;
  std::int32_t top_, left_, bottom_, right_;
  std::uint8_t* first_ = nullptr;  // cell (top, left) when mapped
  std::uint16_t first_offset_ = 0;
};

}  // namespace textvid::screen::video
