// The video BIOS, INT 10h: the mode query, the hardware cursor (shape,
// position) and the two window scrolls.
#pragma once

#include <cstdint>
#include <span>

#include "platform/registers.hpp"
#include "platform/screen_geometry.hpp"
#include "platform/trace.hpp"
#include "platform/video_memory.hpp"

namespace textvid::platform {

class VideoBios {
 public:
  VideoBios(VideoMemory& memory, Trace& trace) : memory_(memory), trace_(trace) {}

  // The register entry: unpacks AH and calls the typed service below.
  Registers interrupt(Registers in);

  // Functions 6 and 7 (AH = 06h or 07h) as the register entry and the
  // guest face's direct entry run them: the trace line, then the scroll.
  // Inline, and a jump either way: untraced, the guest face's entry is
  // then one jump to the scroll that keeps no frame, the registers never
  // leaving the processor's.
  void call_scroll_window(Registers in) {
    if (trace_.attached()) [[unlikely]]
      return trace_then_scroll_window(in);
    scroll_registers(in);
  }

  // The hardware cursor as functions 01h-03h keep it: its position on the
  // page and its shape, the scan lines CH (start; bit 5 hides it) to CL
  // (end). At power-on it stands at (0, 0) as an underline, 06h-07h.
  struct Cursor {
    std::uint8_t row = 0, column = 0;
    std::uint8_t start = 0x06, end = 0x07;
    // The shape's bit 5 makes it invisible, and so does a position off
    // the page.
    bool visible() const {
      return (start & 0x20) == 0 && row < screen_rows && column < screen_columns;
    }
  };
  // Host face: where the terminal shows the cursor.
  const Cursor& cursor() const { return cursor_; }

  // Host face: the mode the BIOS reports; 3 at power-on.
  void set_mode(std::uint8_t mode) { mode_ = mode; }
  std::uint8_t mode() const { return mode_; }

  // The 25x80 cells shown: from B000:0000 in mode 7, else from B800:0000.
  std::span<std::uint8_t, page_bytes> displayed_page();

  enum class Direction { up, down };
  // Scrolls the window top..bottom x left..right (inclusive) of the
  // displayed page by `lines`, filling vacated cells with 20h in
  // `attribute`. The window is clipped to the screen; an empty window does
  // nothing; 0 lines or more than its height blank it.
  void scroll_window(Direction direction, std::uint8_t lines, std::uint8_t attribute,
                     std::uint8_t top, std::uint8_t left, std::uint8_t bottom, std::uint8_t right) {
    scroll_clipped(direction, lines, attribute,
                   {.left = left, .top = top, .right = right, .bottom = bottom});
  }

 private:
  // The window's corners as CL, CH, DL and DH give them: four bytes, passed
  // in one register, so that the scroll's arguments all travel in
  // registers and the guest face's entry ends in a jump to it. In the
  // registers' own order, so that CX and DX become the window as they are.
  struct Window {
    std::uint8_t left, top, right, bottom;
  };
  void scroll_registers(Registers in) {
    scroll_clipped(
        high(in.ax) == 0x06 ? Direction::up : Direction::down, low(in.ax), high(in.bx),
        {.left = low(in.cx), .top = high(in.cx), .right = low(in.dx), .bottom = high(in.dx)});
  }
  void trace_then_scroll_window(Registers in);
  void scroll_clipped(Direction direction, std::uint8_t lines, std::uint8_t attribute,
                      Window window);

  VideoMemory& memory_;
  Trace& trace_;
  std::uint8_t mode_ = 3;
  Cursor cursor_;
};

}  // namespace textvid::platform
