#include "display/page_dump.hpp"

#include <cstdio>

#include "charset/cp437.hpp"
#include "charset/utf8.hpp"
#include "display/attribute.hpp"

namespace textvid::display {
namespace {

constexpr int rows = 25;
constexpr int columns = 80;

std::uint8_t character(Page page, int row, int column) { return page[(row * columns + column) * 2]; }
std::uint8_t attribute(Page page, int row, int column) {
  return page[(row * columns + column) * 2 + 1];
}

// SGR for a look: 30-37/90-97 foreground, 40-47 background.
std::string sgr(const Look& look) {
  char text[48];
  const int foreground = look.foreground < 8 ? 30 + ansi_colour(look.foreground)
                                             : 90 + ansi_colour(look.foreground - 8);
  std::snprintf(text, sizeof text, "\x1b[0;%d;%d%s%sm", foreground,
                40 + ansi_colour(look.background & 7),
                look.blink ? ";5" : "", look.underline ? ";4" : "");
  return text;
}

}  // namespace

std::string text_dump(Page page) {
  std::string out;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      charset::append_utf8(out, charset::glyph(character(page, row, column)));
    }
    out.push_back('\n');
  }
  return out;
}

std::string hex_dump(Page page) {
  std::string out;
  out.reserve(rows * columns * 5);
  char token[8];
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      std::snprintf(token, sizeof token, "%s%02x%02x", column > 0 ? " " : "",
                    unsigned{character(page, row, column)}, unsigned{attribute(page, row, column)});
      out += token;
    }
    out.push_back('\n');
  }
  return out;
}

std::string ansi_dump(Page page, int mode) {
  std::string out;
  for (int row = 0; row < rows; ++row) {
    int current = -1;  // attribute of the SGR in force; none at line start
    for (int column = 0; column < columns; ++column) {
      const std::uint8_t attr = attribute(page, row, column);
      if (attr != current) {
        out += sgr(look(attr, mode));
        current = attr;
      }
      charset::append_utf8(out, charset::glyph(character(page, row, column)));
    }
    out += "\x1b[0m\n";
  }
  return out;
}

}  // namespace textvid::display
