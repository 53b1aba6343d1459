#include "term/cell_style.hpp"

#include <array>

#include "display/attribute.hpp"

namespace textvid::term {
namespace {

constexpr std::array<int, 8> ansi_of_pc = {0, 4, 2, 6, 1, 5, 3, 7};

int square(int value) { return value * value; }

// The nearest of xterm's fixed colours: the 6x6x6 cube (16-231) and the
// grey ramp (232-255).
int nearest_fixed_colour(display::Rgb rgb) {
  constexpr std::array<int, 6> cube_level = {0, 95, 135, 175, 215, 255};
  int best = 16;
  int best_distance = -1;
  const auto consider = [&](int index, int red, int green, int blue) {
    const int distance =
        square(red - rgb.red) + square(green - rgb.green) + square(blue - rgb.blue);
    if (best_distance < 0 || distance < best_distance) {
      best = index;
      best_distance = distance;
    }
  };
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 6; ++g) {
      for (int b = 0; b < 6; ++b) {
        consider(16 + 36 * r + 6 * g + b, cube_level[r], cube_level[g], cube_level[b]);
      }
    }
  }
  for (int i = 0; i < 24; ++i) consider(232 + i, 8 + 10 * i, 8 + 10 * i, 8 + 10 * i);
  return best;
}

// Without colours a light background is drawn as reverse video: green,
// cyan, brown, light grey and the bright colours but dark grey, so that
// white on green (a chosen row) differs from white on blue.
bool is_light(int colour) {
  const display::Rgb rgb = display::palette[static_cast<std::size_t>(colour & 0x0F)];
  return 299 * rgb.red + 587 * rgb.green + 114 * rgb.blue >= 96'000;
}

}  // namespace

int terminal_colour(int colour, int count) {
  colour &= 0x0F;
  if (count >= 256) return nearest_fixed_colour(display::palette[static_cast<std::size_t>(colour)]);
  const int ansi = ansi_of_pc[static_cast<std::size_t>(colour & 7)];
  if (count >= 16) return ansi + (colour & 8);
  if (count >= 8) return ansi;
  return -1;
}

CellStyle cell_style(std::uint8_t attribute, int mode, TerminalColours terminal) {
  const display::Look look = display::look(attribute, mode);
  int background = look.background;
  const bool blink = look.blink && terminal.blinks;
  if (look.blink && !terminal.blinks) background |= 8;
  CellStyle style{.blink = blink, .underline = look.underline};
  if (terminal.count >= 8) {
    style.foreground = terminal_colour(look.foreground, terminal.count);
    style.background = terminal_colour(background, terminal.count);
    style.bold = terminal.count < 16 && look.foreground >= 8;
  } else {
    style.bold = look.foreground >= 8;
    style.reverse = is_light(background);
  }
  return style;
}

}  // namespace textvid::term
