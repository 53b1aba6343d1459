// The script functions that draw on the screen.
#pragma once

#include <span>

#include "binding/name_table.hpp"

namespace textvid::screen {

// SHOW, SHOWFORMAT, BOX, BOX_ATTR, SAVESCR, RESTSCR, FACESCROLL.
std::span<const binding::NativeEntry> functions();

// Forgets where video memory lies, as at the start of the process.
void reset_state();

}  // namespace textvid::screen
