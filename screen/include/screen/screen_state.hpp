// What the screen functions keep between calls.
#pragma once

namespace textvid::screen {

// Forgets where video memory lies, as at the start of the process.
void reset_state();

}  // namespace textvid::screen
