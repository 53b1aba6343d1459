#include "cell_area.hpp"

namespace textvid::screen::video {

CellArea::CellArea(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right)
    : top_(top), left_(left), bottom_(bottom), right_(right) {
  ensure_video_base();
  if (top > bottom || left > right) return;
  point_cell_cursor(top, left);
  const std::size_t extent = static_cast<std::size_t>(bottom - top) * row_bytes +
                             static_cast<std::size_t>(right - left + 1) * cell_bytes;
  if (cell_cursor.offset + extent > 0x10000) return;
  const platform::VideoMemory::Split split = platform::video_memory().map(cell_cursor, extent);
  if (split.before == 0 && split.inside.size() == extent) {
    first_ = split.inside.data();
    first_offset_ = cell_cursor.offset;
  }
}

void CellArea::walk(std::int32_t row, std::int32_t column, const RowImage& image) {
  point_cell_cursor(row, column);
  std::int32_t next = 0;
  walk_cells(static_cast<std::size_t>(std::max(image.width, 0)),
             [&](std::span<std::uint8_t> bytes, std::size_t visited) {
               for (std::size_t i = 0; i < bytes.size(); i += cell_bytes) {
                 store_cell(bytes.data() + i, image.at(next + static_cast<std::int32_t>(i / cell_bytes)));
               }
               next += static_cast<std::int32_t>(visited);
             });
}

}  // namespace textvid::screen::video
