// The keyboard BIOS, INT 16h: the shift-flags query.
#pragma once

#include <cstdint>

#include "platform/host_input.hpp"
#include "platform/registers.hpp"
#include "platform/shift_flags.hpp"
#include "platform/trace.hpp"

namespace textvid::platform {

class KeyboardBios {
 public:
  explicit KeyboardBios(Trace& trace) : trace_(trace) {}

  // The register entry: unpacks AH and calls the typed service below.
  Registers interrupt(Registers in);

  // Host face: the flags as the keyboard leaves them.
  void set_shift_flags(std::uint8_t flags) { shift_flags_ = flags; }
  std::uint8_t shift_flags() const { return shift_flags_; }
  // Asked for pending input before function 02h answers (null: nobody).
  void take_input_from(HostInput* input) { input_ = input; }

 private:
  Trace& trace_;
  HostInput* input_ = nullptr;
  std::uint8_t shift_flags_ = 0;
};

}  // namespace textvid::platform
