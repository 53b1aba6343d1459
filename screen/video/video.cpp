#include "video.hpp"

#include "platform/screen_geometry.hpp"

namespace textvid::screen::video {

platform::FarPointer video_base;
platform::FarPointer cell_cursor;

void detect_video_base() {
  const platform::Registers out = platform::int86(0x10, {.ax = 0x0F00});
  const bool monochrome = platform::low(out.ax) == platform::monochrome_mode;
  video_base = {monochrome ? platform::monochrome_segment : platform::colour_segment, 0};
}

void ensure_video_base() {
  if (video_base.is_null()) detect_video_base();
}

void point_cell_cursor(std::int32_t row, std::int32_t column) {
  // Unsigned arithmetic wraps like the 16-bit original; only the low 16
  // bits of the offset are kept.
  const std::uint32_t cell = static_cast<std::uint32_t>(row) * platform::screen_columns +
                             static_cast<std::uint32_t>(column);
  cell_cursor = {video_base.segment,
                 static_cast<std::uint16_t>(video_base.offset + cell * sizeof(Cell))};
}

void reset_state() {
  video_base = {};
  cell_cursor = {};
}

}  // namespace textvid::screen::video
