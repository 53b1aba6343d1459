#include "screen/rectangles.hpp"

#include <algorithm>
#include <cstring>

#include "../input/mouse_cursor.hpp"
#include "binding/call.hpp"
#include "platform/cell_rows.hpp"
#include "platform/pc.hpp"
#include "rect.hpp"
#include "video/video.hpp"

namespace textvid::screen {
namespace {

namespace cell_rows = platform::cell_rows;

using binding::arg_int;

// Row starts are 160 bytes apart and 2048 * 160 = 5 * 65536: in a 16-bit
// offset they repeat every 2048 rows.
constexpr std::int32_t rows_per_segment_cycle = 2048;

// The frame BOX_ATTR, SAVESCR and RESTSCR share: video_base known, mouse
// cursor hidden, then `rows` rows of `cells` cells from the rectangle's
// top left walked with video::walk_rows.
template <class Block, class Visit>
void walk_rectangle(const Rect& rect, std::int32_t rows, std::size_t cells, Block&& block,
                    Visit&& visit) {
  video::ensure_video_base();
  input::MouseCursorHidden hidden;
  video::walk_rows(rect.top, rect.left, rows, cells, block, visit);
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
  // copies of the walk below are empty.
  const auto cells = static_cast<std::size_t>(rect.width());
  const std::size_t row_length = cells * sizeof(platform::Cell);
  const auto height = static_cast<std::size_t>(rect.height());
  // The rows the buffer holds whole, then whether it reaches into the
  // next one. A buffer that holds the whole rectangle, the usual case,
  // needs no division (a 64-bit one costs more than the rest of a small
  // call).
  const std::size_t whole_rows = row_length == 0                 ? 0
                                 : length >= height * row_length ? height
                                                                 : length / row_length;
  const bool part_row = whole_rows < height && length > whole_rows * row_length;
  const auto rows = static_cast<std::int32_t>(whole_rows + (part_row ? 1 : 0));

  auto copy_rows = [&](std::uint8_t* first) {
    auto* const packed = reinterpret_cast<std::uint8_t*>(buffer);
    const std::size_t done = whole_rows * row_length;
    std::uint8_t* const part_at = first + whole_rows * platform::bytes_per_row;
    if (direction == Transfer::save) {
      cell_rows::copy(packed, row_length, first, platform::bytes_per_row, whole_rows, row_length);
      if (part_row) std::memcpy(packed + done, part_at, length - done);
    } else {
      cell_rows::copy(first, platform::bytes_per_row, packed, row_length, whole_rows, row_length);
      if (part_row) std::memcpy(part_at, packed + done, length - done);
    }
  };
  std::size_t used = 0;
  auto copy_stretch = [&](std::span<std::uint8_t> bytes, std::size_t count) {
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
  };
  walk_rectangle(rect, rows, cells, copy_rows, copy_stretch);
}

// The scroll with its cursor bracket. Out of line: the common path then
// saves no registers.
[[gnu::noinline, gnu::cold]] void scroll_bracketed(input::CursorBracket bracket,
                                                   platform::Registers in) {
  const input::MouseCursorHidden hidden(bracket);
  platform::installed_pc().scroll_window(in);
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
  const std::size_t row_bytes = cells * sizeof(platform::Cell);
  walk_rectangle(
      rect, rows, cells,
      [&](std::uint8_t* first) {
        cell_rows::recolour(first, platform::bytes_per_row, static_cast<std::size_t>(rows),
                            row_bytes, attribute);
      },
      [&](std::span<std::uint8_t> bytes, std::size_t) {
        if (!bytes.empty()) cell_rows::recolour(bytes.data(), 0, 1, bytes.size(), attribute);
      });
}

void save_screen() { transfer(Transfer::save); }

void restore_screen() { transfer(Transfer::restore); }

void scroll_screen() {
  // Every argument is a byte; the line count a signed one.
  const auto arguments = binding::arg_ints<1, 2, 3, 4, 5, 6>();
  const auto byte = [&](std::size_t index) { return static_cast<std::uint8_t>(arguments[index]); };
  const std::uint16_t cx = platform::word(byte(0), byte(1));  // top, left
  const std::uint16_t dx = platform::word(byte(2), byte(3));  // bottom, right
  const std::uint8_t attribute = byte(4);
  const auto lines = static_cast<std::int8_t>(arguments[5]);

  // Up for a positive count; otherwise down by its negation, so 0 asks to
  // move 0 lines, which blanks the window.
  const std::uint8_t function = lines > 0 ? 0x06 : 0x07;
  const auto count = static_cast<std::uint8_t>(lines > 0 ? lines : -lines);
  const platform::Registers in{.ax = platform::word(function, count),
                               .bx = platform::word(attribute, 0),
                               .cx = cx,
                               .dx = dx};
  // A skipped bracket leaves the scroll as this function's last act: the
  // call is then a jump, with nothing of this frame kept across it.
  const input::CursorBracket bracket;
  if (!bracket.skipped()) [[unlikely]]
    return scroll_bracketed(bracket, in);
  platform::installed_pc().scroll_window(in);
}

}  // namespace textvid::screen
