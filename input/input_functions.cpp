#include "input/input_functions.hpp"

#include <array>

#include "input/keyboard.hpp"
#include "input/mouse.hpp"
#include "mouse_cursor.hpp"

namespace textvid::input {
namespace {

constexpr std::array table{
    binding::NativeEntry{"MOUSEFACE", mouse_reset},
    binding::NativeEntry{"MOUSESHOW", mouse_show},
    binding::NativeEntry{"MOUSEHIDE", mouse_hide},
    binding::NativeEntry{"MOUSEKEY", mouse_read},
    binding::NativeEntry{"ALTKEY", alt_key},
};

}  // namespace

std::span<const binding::NativeEntry> functions() { return table; }

void reset_state() { mouse_present = 0; }

}  // namespace textvid::input
