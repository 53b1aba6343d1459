// How a terminal draws a PC attribute byte.
#pragma once

#include <cstdint>

namespace textvid::term {

// What the terminal can show.
struct TerminalColours {
  int count = 8;        // colours offered: 256 or more, 16, 8, or fewer (none used)
  bool blinks = false;  // whether it has a blink attribute

  friend bool operator==(const TerminalColours&, const TerminalColours&) = default;
};

// One cell's drawing. Colours are the terminal's colour numbers; -1 is the
// terminal's own default colour.
struct CellStyle {
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;

  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// The attribute as display::look shows it in `mode`, on `terminal`. Where
// the terminal cannot blink, bit 7 brightens the background, as on a PC
// with blinking turned off. With 8 colours a bright foreground is drawn
// bold; with fewer, a bright foreground is bold, a light background
// reverse video, and mode 7's underline stays.
CellStyle cell_style(std::uint8_t attribute, int mode, TerminalColours terminal);

// The terminal colour for PC palette entry `colour` (0-15) on a terminal
// of `count` colours: with 256, the nearest of the fixed colours 16-255
// (the first 16 follow the terminal's theme); with 16 or 8, the ANSI
// colour of the same name (PC order blue-green-red, ANSI red-green-blue).
int terminal_colour(int colour, int count);

}  // namespace textvid::term
