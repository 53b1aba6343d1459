// What the runtime's screen keeps between calls: the runtime's cursor
// (ROW(), COL()), the cursor shape, the colours, the DISPBEGIN depth, the
// screen SAVE SCREEN keeps and the printer's head. A run's host derives from crt::Context,
// as runtime::Context's hosts do, and may take a copy of what `?` and `??`
// print (the program's output stream) by overriding the two stream hooks.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "crt/colors.hpp"
#include "platform/screen_geometry.hpp"
#include "runtime/context.hpp"

namespace textvid::crt {

// A `?` line longer than this is an error, not an ever-growing stream.
inline constexpr std::size_t max_print_line = 256 * 1024;

// SETCURSOR's shapes, SC_NONE to SC_SPECIAL2.
inline constexpr int cursor_shapes = 5;

struct ScreenState {
  // The runtime's cursor: where the next output goes. Kept as the script
  // set it (a 16-bit number), so a position off the screen writes nothing.
  int row = 0, column = 0;
  int cursor_shape = 1;  // SC_NORMAL
  ColorSet colors = default_colors();
  std::string colors_source;                 // the SET(_SET_COLOR) text `colors` were made from
  ColorSlot selected = ColorSlot::standard;  // COLORSELECT
  int display_depth = 0;                     // DISPBEGIN minus DISPEND
  std::string saved_screen;                  // SAVE SCREEN's page
  std::size_t line_bytes = 0;                // of the `?` line being written
  // The printer's head (PROW(), PCOL()): where the next byte lands.
  int printer_row = 0, printer_column = 0;
  std::string item_text;  // an item's text, the buffer reused
  // The displayed page, found through the video BIOS at the first output.
  std::uint8_t* page = nullptr;
  // What the BIOS was last given, pushed again only when it differs; a
  // run starts on the BIOS's power-on cursor, an underline at (0, 0).
  int bios_row = 0, bios_column = 0, bios_shape = 1;
};

class Context : public runtime::Context {
 public:
  using runtime::Context::Context;

  // `?` starts a line; `?` and `??` add each value's text, code page 437
  // bytes. Nothing by default.
  virtual void stream_new_line() {}
  virtual void stream_text(std::string_view) {}
  // Bytes for the printer, as they are to be printed. Dropped by default.
  virtual void printer_write(std::string_view) {}

  ScreenState& screen() { return screen_; }

 private:
  ScreenState screen_;
};

// The run's context: its host, which must be a crt::Context (the host a
// program's run installs; a debug build checks it). Unchecked otherwise:
// every output call reaches it.
inline Context& context_of(vm::Run& run) {
  assert(dynamic_cast<Context*>(run.host()) != nullptr);
  return static_cast<Context&>(*run.host());
}

}  // namespace textvid::crt
