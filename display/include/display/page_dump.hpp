// The displayed page as text: for standard output, golden files and
// terminals.
#pragma once

#include <string>

#include "platform/screen_geometry.hpp"

namespace textvid::display {

using Page = platform::PageBytes;

// 25 lines of 80 characters, each cell's code page 437 character in UTF-8.
std::string text_dump(Page page);

// 25 lines of 80 tokens, one space apart: four lower-case hex digits, the
// character byte then the attribute byte ("4107").
std::string hex_dump(Page page);

// The text dump with 16-colour SGR sequences for a terminal, each line
// ending in a reset; mode 7 shows the monochrome looks.
std::string ansi_dump(Page page, int mode);

// Appends cells [first, end) of `row` as ansi_dump shows them: each change
// of attribute as a full SGR sequence, then the glyphs; no reset after.
void append_ansi_cells(std::string& out, Page page, int mode, int row, int first, int end);

}  // namespace textvid::display
