// The mouse functions as scripts call them.
#pragma once

namespace textvid::input {

// Resets the driver; 1 and a mouse recorded when it answers, else 0.
void mouse_reset();
// Show and hide the cursor, while a mouse is present.
void mouse_show();
void mouse_hide();
// MOUSEKEY(@row, @column): stores the text cell under the pointer and
// returns the button mask.
void mouse_read();

}  // namespace textvid::input
