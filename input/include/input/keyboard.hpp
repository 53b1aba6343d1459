// The keyboard function as scripts call it.
#pragma once

namespace textvid::input {

// ALTKEY(): 1 while Alt is held with neither Ctrl nor a Shift key, else 0.
void alt_key();

}  // namespace textvid::input
