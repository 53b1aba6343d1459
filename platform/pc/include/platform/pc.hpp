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
  // INT 33h functions 2 and 1, hide and show the mouse cursor, exactly as
  // the interrupt runs them, trace line included, but called straight:
  // every screen access makes both, so they cost a call, not an interrupt.
  virtual void hide_mouse_cursor() = 0;
  virtual void show_mouse_cursor() = 0;
  virtual VideoMemory& memory() = 0;

 protected:
  ~Pc() = default;
};

// The PC the module's calls reach from now on.
void install(Pc& pc);

namespace detail {
extern Pc* installed;
[[noreturn]] void no_pc_installed();
}  // namespace detail

// The PC installed last; the process ends with a message if none was.
inline Pc& installed_pc() {
  if (detail::installed == nullptr) [[unlikely]] detail::no_pc_installed();
  return *detail::installed;
}

inline Registers int86(std::uint8_t vector, Registers in) {
  return installed_pc().interrupt(vector, in);
}

inline VideoMemory& video_memory() { return installed_pc().memory(); }

}  // namespace textvid::platform
