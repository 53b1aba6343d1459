// The module as the runtime sees it: twelve functions to register by name,
// and its process-wide state.
#pragma once

#include "binding/name_table.hpp"
#include "platform/pc.hpp"

namespace textvid::module {

// Adds MOUSEFACE, MOUSESHOW, MOUSEHIDE, MOUSEKEY, ALTKEY, SHOW, SHOWFORMAT,
// BOX, BOX_ATTR, SAVESCR, RESTSCR and FACESCROLL to `table`.
void register_functions(binding::NameTable& table);

// Returns mouse_present, video_base and cell_cursor to their values at the
// start of the process.
void reset_state();

// Installs `pc` as the PC the module's calls reach and resets the
// module's state: a process starting on that PC.
void start_on(platform::Pc& pc);

}  // namespace textvid::module
