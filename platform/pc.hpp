// What the module uses of the PC, and nothing more: software interrupts
// and text video memory, on whichever machine the host installed.
#pragma once

#include <cstdint>

#include "platform/machine.hpp"
#include "platform/registers.hpp"
#include "platform/video_memory.hpp"

namespace textvid::platform {

inline Registers int86(std::uint8_t vector, Registers in) {
  return installed_machine().interrupt(vector, in);
}

inline VideoMemory& video_memory() { return installed_machine().memory(); }

}  // namespace textvid::platform
