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

// How a screen operation brackets each of its runs with a hide and a
// show, decided once for the operation: nothing it does between its runs
// changes the decision. While the driver allows inline calls (`direct`),
// functions 2 and 1 only change the hide counter, which never rises above
// 0: the hide takes it from c to c - 1 and the show back to c, and
// nothing reads it in between. Such a bracket leaves the driver exactly
// as it found it, so it is skipped. Any other bracket reaches the driver
// through the guest face's entries, trace line and all.
class CursorBracket {
 public:
  CursorBracket() : pc_(reaches_driver() ? &platform::installed_pc() : nullptr) {}

  void hide() const {
    if (pc_ != nullptr) [[unlikely]]
      pc_->hide_mouse_cursor();
  }
  void show() const {
    if (pc_ != nullptr) [[unlikely]]
      pc_->show_mouse_cursor();
  }
  // Whether hide and show do nothing: runs may then go without them.
  bool skipped() const { return pc_ == nullptr; }

 private:
  static bool reaches_driver() {
    return mouse_present && !platform::installed_pc().mouse_cursor().direct;
  }

  platform::Pc* pc_;  // null when the bracket is skipped
};

// Hides the mouse cursor for the lifetime of the object.
class MouseCursorHidden {
 public:
  explicit MouseCursorHidden(CursorBracket bracket = {}) : bracket_(bracket) { bracket_.hide(); }
  ~MouseCursorHidden() { bracket_.show(); }
  MouseCursorHidden(const MouseCursorHidden&) = delete;
  MouseCursorHidden& operator=(const MouseCursorHidden&) = delete;

 private:
  CursorBracket bracket_;
};

}  // namespace textvid::input
