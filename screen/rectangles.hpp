// The rectangle functions as scripts call them.
#pragma once

namespace textvid::screen {

// BOX_ATTR(top, left, bottom, right, attribute): recolours, text stays.
void BOX_ATTR();
// SAVESCR(top, left, bottom, right, buffer): copies the cells, row by row,
// character then attribute, into the buffer string in place.
void SAVESCR();
// RESTSCR(top, left, bottom, right, buffer): copies them back.
void RESTSCR();
// FACESCROLL(top, left, bottom, right, attribute, lines): scrolls up for
// lines > 0, down for lines < 0, blanks for 0, through the video BIOS.
void FACESCROLL();

}  // namespace textvid::screen
