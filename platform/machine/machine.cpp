/*
 * Sends interrupts 10h, 16h and 33h to the video, keyboard and mouse services; others return
 * registers unchanged.
 */
#include "platform/machine.hpp"

namespace textvid::platform {

Registers Machine::interrupt(std::uint8_t vector, Registers in) {
  switch (vector) {
    case 0x10: return video_.interrupt(in);
    case 0x16: return keyboard_.interrupt(in);
    case 0x33: return mouse_.interrupt(in);
    default: return in;
  }
}

}  // namespace textvid::platform
