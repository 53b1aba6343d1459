#include "cell_area.hpp"

namespace textvid::screen::video {

CellArea::CellArea(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right)
    : top_(top), left_(left), bottom_(bottom), right_(right) {
  ensure_video_base();
  if (top > bottom || left > right) return;
  point_cell_cursor(top, left);
  const std::size_t extent = static_cast<std::size_t>(bottom - top) * platform::bytes_per_row +
                             static_cast<std::size_t>(right - left + 1) * sizeof(Cell);
  if (cell_cursor.offset + extent > 0x10000) return;
  const platform::VideoMemory::Split split = platform::video_memory().map(cell_cursor, extent);
  if (split.before == 0 && split.inside.size() == extent) {
    first_ = split.inside.data();
    first_offset_ = cell_cursor.offset;
  }
}

void CellArea::walk(std::int32_t row, std::int32_t column, std::span<const platform::Cell> cells) {
  point_cell_cursor(row, column);
  std::size_t next = 0;
  walk_cells(cells.size(), [&](std::span<std::uint8_t> bytes, std::size_t visited) {
    if (!bytes.empty()) std::memcpy(bytes.data(), cells.data() + next, bytes.size());
    next += visited;
  });
}

}  // namespace textvid::screen::video
