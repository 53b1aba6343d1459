// Runs of ready-made cells written into one rectangle of the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "../../input/mouse_cursor.hpp"
#include "platform/cell.hpp"
#include "video.hpp"

namespace textvid::screen::video {

// Writes runs of ready-made cells as write_text_run writes text:
// each run brackets the mouse cursor and leaves cell_cursor past its
// cells. The rectangle is mapped once, when all of it lies inside video
// memory without passing offset FFFFh; a run inside it is then one block
// copy. A run outside it, or any when it could not be mapped, is walked
// with walk_cells.
class CellArea {
 public:
  // Rows top..bottom and columns left..right, inclusive. Detects
  // video_base if needed.
  CellArea(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right);

  void write(std::int32_t row, std::int32_t column, std::span<const platform::Cell> cells) {
    input::MouseCursorHidden hidden;
    const auto last_column = column + static_cast<std::int32_t>(cells.size()) - 1;
    if (first_ != nullptr && row >= top_ && row <= bottom_ && column >= left_ &&
        last_column <= right_) {
      const std::size_t at = static_cast<std::size_t>(row - top_) * platform::bytes_per_row +
                             static_cast<std::size_t>(column - left_) * sizeof(Cell);
      if (cells.size() == 1) {
        std::memcpy(first_ + at, cells.data(), sizeof(Cell));  // a side: one store, no call
      } else {
        std::memcpy(first_ + at, cells.data(), cells.size_bytes());
      }
      cell_cursor = {video_base.segment,
                     static_cast<std::uint16_t>(first_offset_ + at + cells.size_bytes())};
    } else {
      walk(row, column, cells);
    }
  }

 private:
  static void walk(std::int32_t row, std::int32_t column, std::span<const platform::Cell> cells);

  std::int32_t top_, left_, bottom_, right_;
  std::uint8_t* first_ = nullptr;  // cell (top, left) when mapped
  std::uint16_t first_offset_ = 0;
};

}  // namespace textvid::screen::video
