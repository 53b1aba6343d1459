#include "input/input_functions.hpp"

#include <array>

#include "input/keyboard.hpp"
#include "input/mouse.hpp"
#include "input/mouse_cursor.hpp"

namespace textvid::input {
namespace {

constexpr std::array table{
    binding::NativeEntry{"MOUSEFACE", MOUSEFACE}, binding::NativeEntry{"MOUSESHOW", MOUSESHOW},
    binding::NativeEntry{"MOUSEHIDE", MOUSEHIDE}, binding::NativeEntry{"MOUSEKEY", MOUSEKEY},
    binding::NativeEntry{"ALTKEY", ALTKEY},
};

}  // namespace

std::span<const binding::NativeEntry> functions() { return table; }

void reset_state() { mouse_present = 0; }

}  // namespace textvid::input
