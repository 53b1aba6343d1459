// MOUSEFACE, MOUSESHOW, MOUSEHIDE, MOUSEKEY and the cursor bracket.
#include "input/mouse.hpp"

#include "binding/call.hpp"
#include "mouse_cursor.hpp"
#include "platform/pc.hpp"
#include "platform/screen_geometry.hpp"

namespace textvid::input {
namespace {

constexpr std::uint8_t mouse_interrupt = 0x33;

}  // namespace

bool mouse_present = false;

void reset_state() { mouse_present = false; }

void mouse_reset() {
  const platform::Registers out = platform::int86(mouse_interrupt, {.ax = 0x0000});
  mouse_present = out.ax != 0;
  binding::return_int(mouse_present ? 1 : 0);
}

void mouse_show() { show_mouse_cursor(); }

void mouse_hide() { hide_mouse_cursor(); }

// Asks the driver even when no mouse was found: without a driver the
// machine answers zeros, so the row, the column and the result are 0.
void mouse_read() {
  const platform::Registers out = platform::int86(mouse_interrupt, {.ax = 0x0003});
  // Positions are signed words; C division truncates toward zero.
  const auto row =
      static_cast<std::int16_t>(static_cast<std::int16_t>(out.dx) / platform::pixels_per_cell);
  const auto column =
      static_cast<std::int16_t>(static_cast<std::int16_t>(out.cx) / platform::pixels_per_cell);
  binding::store_int_arg(row, 1);
  binding::store_int_arg(column, 2);
  binding::return_int(static_cast<std::int16_t>(out.bx));
}

}  // namespace textvid::input
