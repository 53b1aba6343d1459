#include "platform/video_bios.hpp"

#include <algorithm>
#include <cstring>

#include "platform/cell_rows.hpp"

namespace textvid::platform {

Registers VideoBios::interrupt(Registers in) {
  Registers out = in;
  switch (high(in.ax)) {
    case 0x0F:  // get video mode: AL = mode, AH = columns, BH = page
      trace_.service(0x10, in, RegistersRead::ax);
      out.ax = word(screen_columns, mode_);
      out.bx = word(0, low(in.bx));
      break;
    case 0x01:  // set cursor shape: CH start line (bit 5 hides), CL end line
      trace_.service(0x10, in, RegistersRead::ax_bx_cx_dx);
      cursor_.start = high(in.cx);
      cursor_.end = low(in.cx);
      break;
    case 0x02:  // set cursor position: BH page (one page kept), DH row, DL column
      trace_.service(0x10, in, RegistersRead::ax_bx_cx_dx);
      cursor_.row = high(in.dx);
      cursor_.column = low(in.dx);
      break;
    case 0x03:  // read cursor: CH/CL its shape, DH/DL its position
      trace_.service(0x10, in, RegistersRead::ax_bx_cx_dx);
      out.ax = 0;
      out.cx = word(cursor_.start, cursor_.end);
      out.dx = word(cursor_.row, cursor_.column);
      break;
    case 0x06:  // scroll window up
    case 0x07:  // scroll window down
      call_scroll_window(in);
      break;
    default:  // not emulated: logged, registers unchanged
      trace_.service(0x10, in, RegistersRead::ax);
      break;
  }
  return out;
}

void VideoBios::trace_then_scroll_window(Registers in) {
  trace_.service(0x10, in, RegistersRead::ax_bx_cx_dx);
  scroll_registers(in);
}

std::span<std::uint8_t, page_bytes> VideoBios::displayed_page() {
  const std::size_t start =
      mode_ == monochrome_mode ? 0 : std::size_t{colour_segment - monochrome_segment} << 4;
  return memory_.window().subspan(start).first<page_bytes>();
}

void VideoBios::scroll_clipped(Direction direction, std::uint8_t lines, std::uint8_t attribute,
                               Window window) {
  const std::uint8_t top = window.top, left = window.left;
  const int last_row = std::min<int>(window.bottom, screen_rows - 1);
  const int last_column = std::min<int>(window.right, screen_columns - 1);
  if (top > last_row || left > last_column) return;

  const int height = last_row - top + 1;
  const int moved = (lines == 0 || lines > height) ? 0 : height - lines;
  const auto width = static_cast<std::size_t>(last_column - left + 1);
  const std::size_t row_bytes = width * bytes_per_cell;
  // Every row involved lies a whole number of rows from the window's
  // first: positions below are counted in rows from there.
  std::uint8_t* const first = displayed_page().data() + cell_index(top, left) * bytes_per_cell;
  auto row = [first](int rows_down) {
    return first + static_cast<std::size_t>(rows_down) * bytes_per_row;
  };
  const bool up = direction == Direction::up;

  // The vacated rows, found first: only they and the row width are needed
  // once the rows have moved.
  std::uint8_t* const blank_at = row(up ? moved : 0);
  const auto blank_rows = static_cast<std::size_t>(height - moved);

  // Rows move toward the scroll direction, `lines` rows, all inside the
  // window when any moves. Full-width rows lie end to end and move as one
  // block; narrower ones row by row, in the order that never overwrites a
  // row before it has moved.
  if (moved > 0) {
    std::uint8_t* const to = row(up ? 0 : lines);
    const std::uint8_t* const from = row(up ? lines : 0);
    if (row_bytes == bytes_per_row) {
      std::memmove(to, from, static_cast<std::size_t>(moved) * bytes_per_row);
    } else if (up) {
      cell_rows::copy(to, bytes_per_row, from, bytes_per_row, static_cast<std::size_t>(moved),
                      row_bytes);
    } else {
      for (int i = moved - 1; i >= 0; --i) {
        cell_rows::copy(row(lines + i), 0, row(i), 0, 1, row_bytes);
      }
    }
  }
  cell_rows::fill(blank_at, bytes_per_row, blank_rows, row_bytes, {' ', attribute});
}

}  // namespace textvid::platform
