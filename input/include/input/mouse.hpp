// The mouse functions as scripts call them.
#pragma once

namespace textvid::input {

// MOUSEFACE(): resets the driver; 1 and a mouse recorded when it answers,
// else 0.
void mouse_reset();
// MOUSESHOW() and MOUSEHIDE(): show and hide the cursor, while a mouse is
// present.
void mouse_show();
void mouse_hide();
// MOUSEKEY(@row, @column): stores the text cell under the pointer and
// returns the button mask.
void mouse_read();

// Forgets any mouse found, as at the start of the process.
void reset_state();

}  // namespace textvid::input
