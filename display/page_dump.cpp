#include "display/page_dump.hpp"

#include <cstdio>

#include "charset/cp437.hpp"
#include "charset/utf8.hpp"
#include "display/attribute.hpp"

namespace textvid::display {
namespace {

using platform::screen_columns;
using platform::screen_rows;

platform::Cell cell(Page page, int row, int column) {
  return platform::cell_at(page, platform::cell_index(row, column));
}

// SGR for a look: 30-37/90-97 foreground, 40-47 background.
std::string sgr(const Look& look) {
  char text[48];
  const int foreground = look.foreground < 8 ? 30 + ansi_colour(look.foreground)
                                             : 90 + ansi_colour(look.foreground - 8);
  std::snprintf(text, sizeof text, "\x1b[0;%d;%d%s%sm", foreground,
                40 + ansi_colour(look.background & 7), look.blink ? ";5" : "",
                look.underline ? ";4" : "");
  return text;
}

}  // namespace

std::string text_dump(Page page) {
  std::string out;
  for (int row = 0; row < screen_rows; ++row) {
    for (int column = 0; column < screen_columns; ++column) {
      charset::append_utf8(out, charset::glyph(cell(page, row, column).character));
    }
    out.push_back('\n');
  }
  return out;
}

std::string hex_dump(Page page) {
  std::string out;
  out.reserve(std::size_t{platform::screen_cells} * 5);
  char token[8];
  for (int row = 0; row < screen_rows; ++row) {
    for (int column = 0; column < screen_columns; ++column) {
      const platform::Cell c = cell(page, row, column);
      std::snprintf(token, sizeof token, "%s%02x%02x", column > 0 ? " " : "", unsigned{c.character},
                    unsigned{c.attribute});
      out += token;
    }
    out.push_back('\n');
  }
  return out;
}

void append_ansi_cells(std::string& out, Page page, int mode, int row, int first, int end) {
  int current = -1;  // attribute of the SGR in force; none at the start
  for (int column = first; column < end; ++column) {
    const platform::Cell c = cell(page, row, column);
    if (c.attribute != current) {
      out += sgr(look(c.attribute, mode));
      current = c.attribute;
    }
    charset::append_utf8(out, charset::glyph(c.character));
  }
}

std::string ansi_dump(Page page, int mode) {
  std::string out;
  for (int row = 0; row < screen_rows; ++row) {
    append_ansi_cells(out, page, mode, row, 0, screen_columns);
    out += "\x1b[0m\n";
  }
  return out;
}

}  // namespace textvid::display
