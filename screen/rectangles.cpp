#include "screen/rectangles.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "../input/mouse_cursor.hpp"
#include "binding/call.hpp"
#include "platform/pc.hpp"
#include "rect.hpp"
#include "video/video.hpp"

namespace textvid::screen {
namespace {

using binding::arg_int;

// Row starts are 160 bytes apart and 2048 * 160 = 5 * 65536: in a 16-bit
// offset they repeat every 2048 rows.
constexpr std::int32_t rows_per_segment_cycle = 2048;

// The frame BOX_ATTR, SAVESCR and RESTSCR share: video_base known, mouse
// cursor hidden, then `rows` rows of `cells` cells from the rectangle's
// top left walked with video::walk_rows.
template <class Visit>
void walk_rectangle(const Rect& rect, std::int32_t rows, std::size_t cells, Visit&& visit) {
  video::ensure_video_base();
  input::MouseCursorHidden hidden;
  video::walk_rows(rect.top, rect.left, rows, cells, visit);
}

// Gives `count` cells from the start of `bytes` the attribute, their
// characters kept. A cell at a time, as one 16-bit word, so that the
// compiler can recolour many at once; both masks are Cells, laid out as
// video memory is, so this holds whatever the machine's byte order.
void recolour(std::span<std::uint8_t> bytes, std::size_t count, std::uint8_t attribute) {
  const auto keep = std::bit_cast<std::uint16_t>(platform::Cell{0xFF, 0x00});
  const auto set = std::bit_cast<std::uint16_t>(platform::Cell{0x00, attribute});
  std::uint8_t* cells = bytes.data();
  for (std::size_t i = 0; i < count; ++i) {
    std::uint16_t cell;
    std::memcpy(&cell, cells + i * sizeof(platform::Cell), sizeof cell);
    cell = static_cast<std::uint16_t>((cell & keep) | set);
    std::memcpy(cells + i * sizeof(platform::Cell), &cell, sizeof cell);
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

  // Only the rows the buffer reaches are walked; past its last byte the
  // copies below are empty.
  const auto cells = static_cast<std::size_t>(rect.width());
  const std::size_t row_length = cells * sizeof(platform::Cell);
  const auto height = static_cast<std::size_t>(rect.height());
  // A buffer that holds the whole rectangle, the usual case, needs no
  // division (a 64-bit one costs more than the rest of a small call).
  const std::size_t rows_reached = row_length == 0 ? 0
                                   : length >= height * row_length
                                       ? height
                                       : (length + row_length - 1) / row_length;
  const auto rows = static_cast<std::int32_t>(std::min(height, rows_reached));

  std::size_t used = 0;
  walk_rectangle(rect, rows, cells, [&](std::span<std::uint8_t> bytes, std::size_t count) {
    const std::size_t n = std::min(count * sizeof(platform::Cell), length - used);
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
}

}  // namespace

void box_attr() {
  const Rect rect = rect_arguments();
  const auto attribute = static_cast<std::uint8_t>(arg_int(5));
  // Rows past the segment's cycle and cells past a whole segment come back
  // to cells already recoloured: skipping them changes nothing and keeps
  // a huge rectangle's work bounded.
  const std::int32_t rows = std::min(rect.height(), rows_per_segment_cycle);
  const std::size_t cells = std::min(static_cast<std::size_t>(rect.width()), video::segment_cells);
  walk_rectangle(rect, rows, cells, [&](std::span<std::uint8_t> bytes, std::size_t count) {
    if (!bytes.empty()) recolour(bytes, count, attribute);
  });
}

void save_screen() { transfer(Transfer::save); }

void restore_screen() { transfer(Transfer::restore); }

void scroll_screen() {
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
  platform::installed_pc().scroll_window({.ax = platform::word(function, count),
                                          .bx = platform::word(attribute, 0),
                                          .cx = platform::word(top, left),
                                          .dx = platform::word(bottom, right)});
}

}  // namespace textvid::screen
