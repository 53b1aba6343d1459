// What the module uses of the PC, and nothing more: software interrupts
// and text video memory, on whichever PC the host installed.
#pragma once

#include <cstdint>

#include "platform/registers.hpp"
#include "platform/video_memory.hpp"

namespace textvid::platform {

// The mouse driver's cursor state, kept in the guest face so that the
// cursor bracket can run INT 33h functions 2 and 1 inline. The machine's
// driver owns it and keeps `direct` true exactly while those functions
// do nothing but change the counter (a driver installed, no trace
// attached); otherwise they must go through the guest face's entries.
struct MouseCursorState {
  // Function 2: hides nest, as deep as any program can nest them.
  void hide() { --hide_counter; }
  // Function 1: undoes one hide; the counter never rises above 0.
  void show() {
    if (hide_counter < 0) ++hide_counter;
  }

  // The cursor shows while it is 0. 64 bits: no run of hides can reach a
  // floor, so every show undoes exactly one hide.
  std::int64_t hide_counter = -1;
  bool direct = false;
};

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
  // INT 10h functions 6 and 7 (AH = 06h scrolls a window up, 07h down),
  // exactly as the interrupt runs them, trace line included, but without
  // the dispatch on vector and function or the registers returned. No
  // default: with one, the call site first tested for it, which cost the
  // scroll more than its instructions.
  virtual void scroll_window(Registers in) = 0;
  // Not virtual: every text run and rectangle maps its cells through it.
  VideoMemory& memory() { return memory_; }
  MouseCursorState& mouse_cursor() { return mouse_cursor_; }

 protected:
  // `memory` outlives the PC; it need not be constructed yet.
  explicit Pc(VideoMemory& memory) : memory_(memory) {}
  ~Pc() = default;

 private:
  VideoMemory& memory_;
  MouseCursorState mouse_cursor_;
};

// The PC the module's calls reach from now on.
void install(Pc& pc);

namespace detail {
extern Pc* installed;
[[noreturn]] void no_pc_installed();
}  // namespace detail

// The PC installed last; the process ends with a message if none was.
inline Pc& installed_pc() {
  if (detail::installed == nullptr) [[unlikely]]
    detail::no_pc_installed();
  return *detail::installed;
}

inline Registers int86(std::uint8_t vector, Registers in) {
  return installed_pc().interrupt(vector, in);
}

inline VideoMemory& video_memory() { return installed_pc().memory(); }

}  // namespace textvid::platform
