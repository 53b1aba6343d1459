#include "text_run.hpp"

#include <cstring>

#include "../../input/mouse_cursor.hpp"
#include "video.hpp"

namespace textvid::screen::video {

void write_text_run(std::int16_t row, std::int16_t column, const char* text, std::int16_t count,
                    std::uint8_t attribute) {
  ensure_video_base();
  input::MouseCursorHidden hidden;
  point_cell_cursor(row, column);

  // Reads the text only up to its NUL, and with a count no further than it.
  const char* chars = text != nullptr ? text : "";
  const std::size_t taken =
      count >= 1 ? strnlen(chars, static_cast<std::size_t>(count)) : std::strlen(chars);
  const std::size_t cells = count >= 1 ? static_cast<std::size_t>(count) : taken;

  std::size_t next = 0;  // index in the run of the first cell visited
  walk_cells(cells, [&](std::span<std::uint8_t> bytes, std::size_t visited) {
    if (!bytes.empty()) {
      const std::size_t from_text = next < taken ? std::min(visited, taken - next) : 0;
      for (std::size_t i = 0; i < from_text; ++i) {
        platform::put_cell(bytes, i, {static_cast<std::uint8_t>(chars[next + i]), attribute});
      }
      for (std::size_t i = from_text; i < visited; ++i) {
        platform::put_cell(bytes, i, {' ', attribute});
      }
    }
    next += visited;
  });
}

}  // namespace textvid::screen::video
