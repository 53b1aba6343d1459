// What the person at the terminal did, as the input decoder reports it.
#pragma once

#include <cstdint>
#include <variant>

namespace textvid::term {

// The modifiers a report carried along (a mouse report, a key with
// modifiers); not a reliable picture of the keyboard on its own.
struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;

  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

// A key for INKEY, with the modifiers the terminal said were held.
struct KeyPress {
  int code = 0;
  Modifiers modifiers;

  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// The pointer and the buttons held after a mouse report. Buttons as the
// mouse driver counts them: bit 0 left, bit 1 right, bit 2 middle.
// Column and row count from 0 and may lie beyond the PC's screen.
struct MouseReport {
  std::uint16_t buttons = 0;
  int column = 0;
  int row = 0;
  Modifiers modifiers;

  friend bool operator==(const MouseReport&, const MouseReport&) = default;
};

// A shift key pressed or released on its own, as terminals with the
// progressive keyboard protocol report it.
enum class ModifierKey { left_shift, right_shift, left_ctrl, right_ctrl, left_alt, right_alt };
struct ModifierChange {
  ModifierKey key = ModifierKey::left_shift;
  bool pressed = false;

  friend bool operator==(const ModifierChange&, const ModifierChange&) = default;
};

// The terminal window gained or lost the keyboard.
struct FocusChange {
  bool gained = false;

  friend bool operator==(const FocusChange&, const FocusChange&) = default;
};

// Ctrl+C, Ctrl+Z and Ctrl+\ when the terminal reports them as escape codes
// instead of letting the line discipline raise their signals.
enum class ControlKey { interrupt, suspend, quit };
struct ControlPress {
  ControlKey key = ControlKey::interrupt;

  friend bool operator==(const ControlPress&, const ControlPress&) = default;
};

// The terminal's answer to the keyboard protocol query: its active flags.
struct KeyboardProtocolReply {
  int flags = 0;

  friend bool operator==(const KeyboardProtocolReply&, const KeyboardProtocolReply&) = default;
};

using InputEvent = std::variant<KeyPress, MouseReport, ModifierChange, FocusChange, ControlPress,
                                KeyboardProtocolReply>;

}  // namespace textvid::term
