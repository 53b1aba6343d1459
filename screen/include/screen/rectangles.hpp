// The rectangle functions as scripts call them.
#pragma once

namespace textvid::screen {

// BOX_ATTR(top, left, bottom, right, attribute): recolours, text stays.
void box_attr();
// SAVESCR(top, left, bottom, right, buffer): copies the cells, row by row,
// character then attribute, into the buffer string in place.
void save_screen();
// RESTSCR(top, left, bottom, right, buffer): copies them back.
void restore_screen();
// FACESCROLL(top, left, bottom, right, attribute, lines): scrolls up for
// lines > 0, down for lines < 0, blanks for 0, through the video BIOS.
void scroll_screen();

}  // namespace textvid::screen
