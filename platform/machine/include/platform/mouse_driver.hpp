// The resident mouse driver, INT 33h functions 0 to 3.
#pragma once

#include <cstdint>

#include "platform/host_input.hpp"
#include "platform/pc.hpp"
#include "platform/registers.hpp"
#include "platform/trace.hpp"

namespace textvid::platform {

class MouseDriver {
 public:
  // `cursor` is the guest face's copy of the cursor state, which this
  // driver owns from now on.
  MouseDriver(Trace& trace, MouseCursorState& cursor) : trace_(trace), cursor_(cursor) {
    cursor_ = MouseCursorState{};
    update_direct();
  }

  // The register entry: unpacks AX and calls the typed services below.
  // Without a driver installed, function 0 answers AX = 0, functions 1
  // and 2 do nothing and function 3 answers zeros.
  Registers interrupt(Registers in);

  // Functions 2 and 1 as the guest face's direct entries run them: the
  // interrupt's trace line, then the service when a driver is installed.
  void call_hide_cursor() {
    if (trace_.attached()) [[unlikely]]
      trace_call(0x0002);
    if (installed_) hide_cursor();
  }
  void call_show_cursor() {
    if (trace_.attached()) [[unlikely]]
      trace_call(0x0001);
    if (installed_) show_cursor();
  }

  struct State {
    std::uint16_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
    std::uint16_t x = 0;        // pixels, pixels_per_cell per text column
    std::uint16_t y = 0;        // pixels, pixels_per_cell per text row
  };

  // Function 0: hides the cursor (hide counter -1); the pointer stays.
  void reset() { cursor_.hide_counter = -1; }
  // Function 1.
  void show_cursor() { cursor_.show(); }
  // Function 2.
  void hide_cursor() { cursor_.hide(); }
  // Function 3.
  State state() const { return state_; }

  // Host face.
  void set_installed(bool installed) {
    installed_ = installed;
    update_direct();
  }
  // To call after attaching or detaching the trace.
  void update_direct() { cursor_.direct = installed_ && !trace_.attached(); }
  bool installed() const { return installed_; }
  // Values pass to the guest unchanged: nothing clamps them to the screen.
  void set_state(State state) { state_ = state; }
  // Asked for pending input before function 3 answers (null: nobody).
  void take_input_from(HostInput* input) { input_ = input; }
  std::int64_t hide_counter() const { return cursor_.hide_counter; }
  bool cursor_visible() const { return installed_ && cursor_.hide_counter == 0; }

 private:
  // The interrupt's trace line for function `ax`; out of line, so that the
  // untraced calls above build no registers.
  void trace_call(std::uint16_t ax);

  Trace& trace_;
  HostInput* input_ = nullptr;
  MouseCursorState& cursor_;
  bool installed_ = true;
  State state_;
};

}  // namespace textvid::platform
