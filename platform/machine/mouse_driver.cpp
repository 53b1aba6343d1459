#include "platform/mouse_driver.hpp"

namespace textvid::platform {

void MouseDriver::trace_call(std::uint16_t ax) {
  trace_.service(0x33, {.ax = ax}, RegistersRead::ax);
}

Registers MouseDriver::interrupt(Registers in) {
  Registers out = in;
  trace_.service(0x33, in, RegistersRead::ax);
  switch (in.ax) {
    case 0x0000:  // reset driver: AX = FFFFh when present, BX = buttons
      if (installed_) {
        reset();
        out.ax = 0xFFFF;
        out.bx = 2;
      } else {
        out.ax = 0;
      }
      break;
    case 0x0001:  // show cursor
      if (installed_) show_cursor();
      break;
    case 0x0002:  // hide cursor
      if (installed_) hide_cursor();
      break;
    case 0x0003: {  // position and buttons: BX = buttons, CX = x, DX = y
      if (input_ != nullptr) input_->take_pending();
      const State now = installed_ ? state() : State{};
      out.bx = now.buttons;
      out.cx = now.x;
      out.dx = now.y;
      break;
    }
    default:  // not emulated: logged, registers unchanged
      break;
  }
  return out;
}

}  // namespace textvid::platform
