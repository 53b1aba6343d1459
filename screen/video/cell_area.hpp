// Row images written into one rectangle of the screen.
#pragma once

#include <cstddef>
#include <cstdint>

#include "../../input/mouse_cursor.hpp"
#include "video.hpp"

namespace textvid::screen::video {

// `width` cells (cell_word values): `first`, then `middle` repeated, then
// `last` when the image is two or more cells wide. BOX's rows and sides are
// all of this shape.
struct RowImage {
  std::uint16_t first = 0, middle = 0, last = 0;
  std::int32_t width = 0;

  std::uint16_t at(std::int32_t x) const {
    return x == 0 ? first : x == width - 1 ? last : middle;
  }
  // Stores the image at `cells`, video memory's bytes for `width` cells.
  void store(std::uint8_t* cells) const {
    if (width <= 0) return;
    store_cell(cells, first);
    if (width == 1) return;
    const auto middles = static_cast<std::size_t>(width - 2);
    std::uint8_t* const after_first = cells + cell_bytes;
    const std::uint16_t repeated = middle;  // a copy: `cells` may alias any byte
    for (std::size_t i = 0; i < middles; ++i) store_cell(after_first + i * cell_bytes, repeated);
    store_cell(after_first + middles * cell_bytes, last);
  }
};

// Writes row images as write_text_run writes text: each one brackets the
// mouse cursor and leaves cell_cursor past its cells. The rectangle is
// mapped once, when all of it lies inside video memory without passing
// offset FFFFh; an image inside it is then stored straight. One outside
// it, or any when it could not be mapped, is walked with walk_cells.
class CellArea {
 public:
  // Rows top..bottom and columns left..right, inclusive. Detects
  // video_base if needed.
  CellArea(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right);

  void write(std::int32_t row, std::int32_t column, const RowImage& image) {
    input::MouseCursorHidden hidden;
    if (first_ != nullptr && row >= top_ && row <= bottom_ && column >= left_ &&
        column + image.width - 1 <= right_) {
      const std::size_t at = static_cast<std::size_t>(row - top_) * row_bytes +
                             static_cast<std::size_t>(column - left_) * cell_bytes;
      image.store(first_ + at);
      const std::size_t end = first_offset_ + at + static_cast<std::size_t>(image.width) * cell_bytes;
      cell_cursor = {video_base.segment, static_cast<std::uint16_t>(end)};
    } else {
      walk(row, column, image);
    }
  }

 private:
  static void walk(std::int32_t row, std::int32_t column, const RowImage& image);

  std::int32_t top_, left_, bottom_, right_;
  std::uint8_t* first_ = nullptr;  // cell (top, left) when mapped
  std::uint16_t first_offset_ = 0;
};

}  // namespace textvid::screen::video
