#include "term/shift_tracker.hpp"

#include "platform/keyboard_bios.hpp"

namespace textvid::term {
namespace {

namespace flag = platform::shift_flag;

// Which side a terminal's Shift is on is not told; the left one stands in.
std::uint8_t flags_of(Modifiers modifiers) {
  return static_cast<std::uint8_t>((modifiers.shift ? flag::left_shift : 0) |
                                   (modifiers.ctrl ? flag::ctrl : 0) |
                                   (modifiers.alt ? flag::alt : 0));
}

constexpr std::uint8_t bit(ModifierKey key) {
  return static_cast<std::uint8_t>(1u << static_cast<int>(key));
}

}  // namespace

void ShiftTracker::modifier_key(ModifierChange change) {
  protocol_ = true;
  if (change.pressed) {
    held_ |= bit(change.key);
  } else {
    held_ &= static_cast<std::uint8_t>(~bit(change.key));
  }
}

void ShiftTracker::protocol_reports_modifiers() { protocol_ = true; }

void ShiftTracker::mouse(Modifiers modifiers) { mouse_flags_ = flags_of(modifiers); }

// The last mouse report is no longer news of the shift keys.
void ShiftTracker::key() { mouse_flags_ = 0; }

void ShiftTracker::forget() {
  held_ = 0;
  mouse_flags_ = 0;
}

std::uint8_t ShiftTracker::flags() const {
  if (protocol_) {
    const auto held = [this](ModifierKey key) { return (held_ & bit(key)) != 0; };
    return static_cast<std::uint8_t>(
        (held(ModifierKey::left_shift) ? flag::left_shift : 0) |
        (held(ModifierKey::right_shift) ? flag::right_shift : 0) |
        (held(ModifierKey::left_ctrl) || held(ModifierKey::right_ctrl) ? flag::ctrl : 0) |
        (held(ModifierKey::left_alt) || held(ModifierKey::right_alt) ? flag::alt : 0));
  }
  return mouse_flags_;
}

std::uint8_t kernel_shift_flags(std::uint8_t kernel_state) {
  // Bits of the kernel's shift state (KG_* in linux/keyboard.h).
  constexpr std::uint8_t shift = 1 << 0, alt_gr = 1 << 1, ctrl = 1 << 2, alt = 1 << 3,
                         shift_left = 1 << 4, shift_right = 1 << 5, ctrl_left = 1 << 6,
                         ctrl_right = 1 << 7;
  const auto any = [kernel_state](std::uint8_t bits) { return (kernel_state & bits) != 0; };
  // A keymap may give only the plain Shift bit; it then counts as the left key.
  const bool left_shift = any(shift_left) || (any(shift) && !any(shift_right));
  return static_cast<std::uint8_t>(
      (left_shift ? flag::left_shift : 0) | (any(shift_right) ? flag::right_shift : 0) |
      (any(ctrl | ctrl_left | ctrl_right) ? flag::ctrl : 0) | (any(alt | alt_gr) ? flag::alt : 0));
}

}  // namespace textvid::term
