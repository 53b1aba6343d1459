// The script functions for the mouse and the Alt key.
#pragma once

#include <span>

#include "binding/name_table.hpp"

namespace textvid::input {

// MOUSEFACE, MOUSESHOW, MOUSEHIDE, MOUSEKEY, ALTKEY.
std::span<const binding::NativeEntry> functions();

// Forgets any mouse found, as at the start of the process.
void reset_state();

}  // namespace textvid::input
