#include "crt/colors.hpp"

#include <algorithm>

namespace textvid::crt {
namespace {

constexpr std::uint8_t intense = 0x08, blinking = 0x80;

// The colour letters by colour number: the first spelling is the one
// SETCOLOR() reports.
constexpr std::array<std::string_view, 8> color_letters = {"N", "B",  "G",  "BG",
                                                           "R", "RB", "GR", "W"};

// One side of a pair: its colour and the + and * marks met in it.
struct Side {
  std::uint8_t color = 0;
  std::uint8_t marks = 0;
};

Side parse_side(std::string_view text) {
  Side side;
  int number = -1;  // digits seen: a number, taken whole
  for (const char c : text) {
    switch (c) {
      case '+': side.marks |= intense; break;
      case '*': side.marks |= blinking; break;
      case 'b':
      case 'B': side.color |= 1; break;
      case 'g':
      case 'G': side.color |= 2; break;
      case 'r':
      case 'R': side.color |= 4; break;
      case 'w':
      case 'W': side.color |= 7; break;
      case 'n':
      case 'N': break;
      case 'u':
      case 'U': side.color = 1; break;  // underline: blue on colour screens
      case 'i':
      case 'I': side.color = 0xF0; break;  // inverse, resolved by the pair
      case 'x':
      case 'X': side.color = 0xF1; break;  // blank, resolved by the pair
      default:
        if (c >= '0' && c <= '9') {
          // Capped: a long run of digits stays a small number.
          number = std::min(number < 0 ? c - '0' : number * 10 + (c - '0'), 1000);
        }
        break;
    }
  }
  if (number >= 0 && side.color < 0xF0) side.color = static_cast<std::uint8_t>(number & 0x0F);
  return side;
}

}  // namespace

ColorSet default_colors() { return {{0x07, 0x70, 0x00, 0x00, 0x70}}; }

std::uint8_t parse_color_pair(std::string_view pair) {
  const std::size_t slash = pair.find('/');
  const Side fore = parse_side(pair.substr(0, slash));
  const Side back = slash == std::string_view::npos ? Side{} : parse_side(pair.substr(slash + 1));
  std::uint8_t foreground = fore.color, background = back.color;
  // I on either side is black on light grey; X blanks the cell, its
  // characters drawn in the background's colour.
  if (foreground == 0xF0 || background == 0xF0) {
    foreground = 0;
    background = 7;
  }
  if (background == 0xF1) background = 0;
  if (foreground == 0xF1) foreground = background;
  const std::uint8_t marks = fore.marks | back.marks;
  // A background number past 7 sets bit 7, as * does.
  return static_cast<std::uint8_t>((background & 0x0F) << 4 | (foreground & 0x0F) | marks);
}

ColorSet parse_colors(std::string_view text, const ColorSet& previous) {
  if (text.empty()) return default_colors();
  ColorSet colors = previous;
  std::size_t slot = 0;
  while (slot < color_slots) {
    const std::size_t comma = text.find(',');
    const std::string_view pair = text.substr(0, comma);
    // A setting of blanks only, or none, keeps its slot.
    if (pair.find_first_not_of(' ') != std::string_view::npos) {
      colors.attributes[slot] = parse_color_pair(pair);
    }
    ++slot;
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return colors;
}

std::string color_pair_text(std::uint8_t attribute) {
  std::string text;
  if (attribute & blinking) text += '*';
  text += color_letters[attribute & 0x07];
  if (attribute & intense) text += '+';
  text += '/';
  text += color_letters[(attribute >> 4) & 0x07];
  return text;
}

std::string color_text(const ColorSet& colors) {
  std::string text;
  for (std::size_t i = 0; i < color_slots; ++i) {
    if (i > 0) text += ',';
    text += color_pair_text(colors.attributes[i]);
  }
  return text;
}

}  // namespace textvid::crt
