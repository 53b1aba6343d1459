// The text functions as scripts call them.
#pragma once

namespace textvid::screen {

// SHOW(row, column, text, attribute): the whole text from (row, column).
void show();
// SHOWFORMAT(row, column, text, width, attribute): the text cut or padded
// with spaces to `width` cells; a width of 0 or less writes it whole.
void show_format();

}  // namespace textvid::screen
