// How a PC shows an attribute byte, as colours of the 16-colour palette.
#pragma once

#include <array>
#include <cstdint>

namespace textvid::display {

// Palette indices 0-15: black, blue, green, cyan, red, magenta, brown,
// light grey, then the bright eight.
struct Look {
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  bool blink = false;
  bool underline = false;

  friend bool operator==(const Look&, const Look&) = default;
};

// A colour adapter: low nibble the foreground, bits 4-6 the background,
// bit 7 blink.
Look colour_look(std::uint8_t attribute);

// The monochrome adapter of mode 7: only 00h, 08h, 80h and 88h are
// invisible, a foreground of 0 on background 7 is reverse video, a
// foreground of 1 underlines, bit 3 is intensity, bit 7 blink. Colours are
// given as black (0), normal (7) and intense (15).
Look monochrome_look(std::uint8_t attribute);

// The look in `mode` (7: monochrome, any other: colour).
Look look(std::uint8_t attribute, int mode);

// The terminal's number (ANSI order: black, red, green, yellow, blue,
// magenta, cyan, white) for one of the PC's eight base colours, whose order
// is black, blue, green, cyan, red, magenta, brown, light grey.
constexpr int ansi_colour(int pc_colour) {
  constexpr int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return order[pc_colour & 7];
}

struct Rgb {
  std::uint8_t red, green, blue;
};
// The colour adapter's 16 colours (brown, not dark yellow, at 6).
extern const std::array<Rgb, 16> palette;

}  // namespace textvid::display
