/*
 * Holds the shared video_base and cell_cursor, finds the text segment from the BIOS video mode,
 * and clears both on reset.
 */
#include "video.hpp"

#include "platform/screen_geometry.hpp"

namespace textvid::screen::video {

platform::FarPointer video_base;
platform::FarPointer cell_cursor;

void detect_video_base() {
  // INT 10h function 0Fh returns the current video mode in AL.
  const platform::Registers out = platform::int86(0x10, {.ax = 0x0F00});
  const bool monochrome = platform::low(out.ax) == platform::monochrome_mode;
  video_base = {monochrome ? platform::monochrome_segment : platform::colour_segment, 0};
}

void reset_state() {
  video_base = {};
  cell_cursor = {};
}

}  // namespace textvid::screen::video
