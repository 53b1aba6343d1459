#include "platform/keyboard_bios.hpp"

namespace textvid::platform {

Registers KeyboardBios::interrupt(Registers in) {
  Registers out = in;
  trace_.service(0x16, in, RegistersRead::ax);
  switch (high(in.ax)) {
    case 0x02:  // get shift flags: AL = flags
      if (input_ != nullptr) input_->take_pending();
      out.ax = word(high(in.ax), shift_flags());
      break;
    default:  // not emulated: logged, registers unchanged
      break;
  }
  return out;
}

}  // namespace textvid::platform
