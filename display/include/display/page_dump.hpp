// The displayed page as text: for standard output, golden files and
// terminals.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace textvid::display {

using Page = std::span<const std::uint8_t, 4000>;  // 25 rows x 80 cells, char then attribute

// 25 lines of 80 characters, each cell's code page 437 character in UTF-8.
std::string text_dump(Page page);

// 25 lines of 80 tokens, one space apart: four lower-case hex digits, the
// character byte then the attribute byte ("4107").
std::string hex_dump(Page page);

// The text dump with 16-colour SGR sequences for a terminal, each line
// ending in a reset; mode 7 shows the monochrome looks.
std::string ansi_dump(Page page, int mode);

}  // namespace textvid::display
