// The resident mouse driver, INT 33h functions 0 to 3.
#pragma once

#include <cstdint>

#include "platform/host_input.hpp"
#include "platform/registers.hpp"
#include "platform/trace.hpp"

namespace textvid::platform {

class MouseDriver {
 public:
  explicit MouseDriver(Trace& trace) : trace_(trace) {}

  // The register entry: unpacks AX and calls the typed services below.
  // Without a driver installed, function 0 answers AX = 0, functions 1
  // and 2 do nothing and function 3 answers zeros.
  Registers interrupt(Registers in);

  // Functions 2 and 1 as the guest face's direct entries run them: the
  // interrupt's trace line, then the service when a driver is installed.
  void call_hide_cursor() {
    if (trace_.attached()) [[unlikely]] trace_call(0x0002);
    if (installed_) hide_cursor();
  }
  void call_show_cursor() {
    if (trace_.attached()) [[unlikely]] trace_call(0x0001);
    if (installed_) show_cursor();
  }

  struct State {
    std::uint16_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
    std::uint16_t x = 0;        // pixels, pixels_per_cell per text column
    std::uint16_t y = 0;        // pixels, pixels_per_cell per text row
  };

  // Function 0: hides the cursor (hide counter -1); the pointer stays.
  void reset() { hide_counter_ = -1; }
  // Function 1: undoes one hide; the counter never rises above 0.
  void show_cursor() {
    if (hide_counter_ < 0) ++hide_counter_;
  }
  // Function 2: hides nest, as deep as any program can nest them.
  void hide_cursor() { --hide_counter_; }
  // Function 3.
  State state() const { return state_; }

  // Host face.
  void set_installed(bool installed) { installed_ = installed; }
  bool installed() const { return installed_; }
  // Values pass to the guest unchanged: nothing clamps them to the screen.
  void set_state(State state) { state_ = state; }
  // Asked for pending input before function 3 answers (null: nobody).
  void take_input_from(HostInput* input) { input_ = input; }
  std::int64_t hide_counter() const { return hide_counter_; }
  bool cursor_visible() const { return installed_ && hide_counter_ == 0; }

 private:
  // The interrupt's trace line for function `ax`; out of line, so that the
  // untraced calls above build no registers.
  void trace_call(std::uint16_t ax);

  Trace& trace_;
  HostInput* input_ = nullptr;
  bool installed_ = true;
  // The cursor shows while it is 0. 64 bits: no run of hides can reach a
  // floor, so every show undoes exactly one hide.
  std::int64_t hide_counter_ = -1;
  State state_;
};

}  // namespace textvid::platform
