#include "screen/rectangles.hpp"

#include <algorithm>
#include <cstring>

#include "binding/call.hpp"
#include "input/mouse_cursor.hpp"
#include "platform/pc.hpp"
#include "screen/rect.hpp"
#include "screen/video/video.hpp"

namespace textvid::screen {
namespace {

using binding::arg_int;

// Row starts are 160 bytes apart and 2048 * 160 = 5 * 65536: in a 16-bit
// offset they repeat every 2048 rows.
constexpr std::int32_t rows_per_segment_cycle = 2048;

// The frame BOX_ATTR, SAVESCR and RESTSCR share: video_base known, mouse
// cursor hidden, then `rows` rows from `top` down, cell_cursor at the left
// column of each when per_row() runs; per_row() returns false to stop.
template <class PerRow>
void for_each_row(const Rect& rect, std::int32_t rows, PerRow&& per_row) {
  video::ensure_video_base();
  input::MouseCursorHidden hidden;
  for (std::int32_t i = 0; i < rows; ++i) {
    video::point_cell_cursor(rect.top + i, rect.left);
    if (!per_row()) break;
  }
}

enum class Transfer { save, restore };

// SAVESCR and RESTSCR. The buffer is a script string of `length` bytes,
// which bounds the copy: it stops at the buffer's last byte, in the middle
// of a cell if need be, and the rest of the rectangle is left alone. Cells
// outside video memory save as FFh bytes and restore nowhere.
void transfer(Transfer direction) {
  const Rect rect = rect_arguments();
  char* buffer = binding::arg_text(5);
  const std::size_t length = buffer != nullptr ? binding::arg_text_length(5) : 0;

  std::size_t used = 0;
  for_each_row(rect, rect.height(), [&] {
    const std::size_t cells_left = (length - used + 1) / video::cell_bytes;
    const auto cells = std::min(static_cast<std::size_t>(rect.width()), cells_left);
    video::walk_cells(cells, [&](std::span<std::uint8_t> bytes, std::size_t count) {
      const std::size_t n = std::min(count * video::cell_bytes, length - used);
      if (direction == Transfer::save) {
        if (bytes.empty()) {
          std::memset(buffer + used, platform::VideoMemory::open_bus, n);
        } else {
          std::memcpy(buffer + used, bytes.data(), n);
        }
      } else if (!bytes.empty()) {
        std::memcpy(bytes.data(), buffer + used, n);
      }
      used += n;
    });
    return used < length;
  });
}

}  // namespace

void BOX_ATTR() {
  const Rect rect = rect_arguments();
  const auto attribute = static_cast<std::uint8_t>(arg_int(5));
  // Rows past the segment's cycle and cells past a whole segment come back
  // to cells already recoloured: skipping them changes nothing and keeps
  // a huge rectangle's work bounded.
  const std::int32_t rows = std::min(rect.height(), rows_per_segment_cycle);
  const std::size_t cells = std::min(static_cast<std::size_t>(rect.width()), video::segment_cells);
  for_each_row(rect, rows, [&] {
    video::walk_cells(cells, [&](std::span<std::uint8_t> bytes, std::size_t count) {
      if (bytes.empty()) return;
      for (std::size_t i = 0; i < count; ++i) bytes[2 * i + 1] = attribute;
    });
    return true;
  });
}

void SAVESCR() { transfer(Transfer::save); }

void RESTSCR() { transfer(Transfer::restore); }

void FACESCROLL() {
  // Every argument is a byte; the line count a signed one.
  const auto top = static_cast<std::uint8_t>(arg_int(1));
  const auto left = static_cast<std::uint8_t>(arg_int(2));
  const auto bottom = static_cast<std::uint8_t>(arg_int(3));
  const auto right = static_cast<std::uint8_t>(arg_int(4));
  const auto attribute = static_cast<std::uint8_t>(arg_int(5));
  const auto lines = static_cast<std::int8_t>(arg_int(6));

  input::MouseCursorHidden hidden;
  // Up for a positive count; otherwise down by its negation, so 0 asks to
  // move 0 lines, which blanks the window.
  const std::uint8_t function = lines > 0 ? 0x06 : 0x07;
  const auto count = static_cast<std::uint8_t>(lines > 0 ? lines : -lines);
  platform::int86(0x10, {.ax = platform::word(function, count),
                         .bx = platform::word(attribute, 0),
                         .cx = platform::word(top, left),
                         .dx = platform::word(bottom, right)});
}

}  // namespace textvid::screen
