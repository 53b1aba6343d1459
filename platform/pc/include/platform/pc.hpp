// What the module uses of the PC, and nothing more: software interrupts
// and text video memory, on whichever PC the host installed.
#pragma once

#include <cstdint>

#include "platform/registers.hpp"
#include "platform/video_memory.hpp"

namespace textvid::platform {

// A PC as its programs see it. The host's emulated machine is one; the
// host installs it before the module's first call.
class Pc {
 public:
  // A software interrupt: the registers in, the registers it returns.
  virtual Registers interrupt(std::uint8_t vector, Registers in) = 0;
  virtual VideoMemory& memory() = 0;

 protected:
  ~Pc() = default;
};

// The PC the module's calls reach from now on.
void install(Pc& pc);
// The PC installed last; the process ends with a message if none was.
Pc& installed_pc();

inline Registers int86(std::uint8_t vector, Registers in) {
  return installed_pc().interrupt(vector, in);
}

inline VideoMemory& video_memory() { return installed_pc().memory(); }

}  // namespace textvid::platform
