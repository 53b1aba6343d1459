// Whether a mouse was found, and the cursor bracket every screen access
// puts around itself.
#pragma once

#include "platform/pc.hpp"

namespace textvid::input {

// Whether the last MOUSEFACE found a mouse.
extern bool mouse_present;

// INT 33h functions 2 and 1, only while a mouse is present; a show undoes
// one hide, so a bracket leaves the cursor as visible as it found it.
// While the driver allows it they run inline on its cursor state, with
// no call; otherwise through the guest face's entries, trace line and all.
inline void hide_mouse_cursor() {
  if (!mouse_present) return;
  platform::Pc& pc = platform::installed_pc();
  if (pc.mouse_cursor().direct) [[likely]] {
    pc.mouse_cursor().hide();
  } else {
    pc.hide_mouse_cursor();
  }
}
inline void show_mouse_cursor() {
  if (!mouse_present) return;
  platform::Pc& pc = platform::installed_pc();
  if (pc.mouse_cursor().direct) [[likely]] {
    pc.mouse_cursor().show();
  } else {
    pc.show_mouse_cursor();
  }
}

// Hides the mouse cursor for the lifetime of the object.
class MouseCursorHidden {
 public:
  MouseCursorHidden() { hide_mouse_cursor(); }
  ~MouseCursorHidden() { show_mouse_cursor(); }
  MouseCursorHidden(const MouseCursorHidden&) = delete;
  MouseCursorHidden& operator=(const MouseCursorHidden&) = delete;
};

}  // namespace textvid::input
