// The BIOS shift flags (platform::shift_flag) as far as the terminal lets
// them be known. Sources, best first:
//  - on the Linux console, the kernel's own shift state (kernel_shift_flags);
//  - the keyboard protocol's events for the shift keys themselves: exact,
//    and once the terminal is known to send them they alone count;
//  - elsewhere, the modifiers the last mouse report carried, until a key
//    comes: right while the mouse moves or clicks. A key typed with Alt
//    arrives as its Alt code for INKEY but does not raise the flag: it
//    tells nothing of how long Alt is held, and a script would take it for
//    Alt pressed alone.
#pragma once

#include <cstdint>

#include "term/input_event.hpp"

namespace textvid::term {

class ShiftTracker {
 public:
  void modifier_key(ModifierChange change);
  // The terminal said it reports the shift keys (protocol flag 8).
  void protocol_reports_modifiers();
  void mouse(Modifiers modifiers);
  void key();
  // What is held is no longer known (focus moved, the process was
  // stopped): counts as nothing held until the terminal tells again.
  void forget();

  std::uint8_t flags() const;
  // Whether the shift keys are followed exactly.
  bool exact() const { return protocol_; }

 private:
  bool protocol_ = false;
  std::uint8_t held_ = 0;  // bit n: ModifierKey n is down
  std::uint8_t mouse_flags_ = 0;
};

// The shift flags of the Linux kernel's keyboard shift state (the byte the
// console's TIOCLINUX subcode 6 answers).
std::uint8_t kernel_shift_flags(std::uint8_t kernel_state);

}  // namespace textvid::term
