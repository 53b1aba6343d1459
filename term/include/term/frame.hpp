// A frame of the live view: the displayed page as it is to be shown, and
// how it fits the terminal.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/screen_geometry.hpp"

namespace textvid::term {

using platform::Cell;

// Row by row, as the page stores them.
using Frame = std::array<Cell, platform::screen_cells>;

struct CellPosition {
  int row = 0;
  int column = 0;

  friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

// The cell under the pointer at (`x`, `y`) pixels, pixels_per_cell to a
// cell, kept on the screen: where a run starts it.
CellPosition pointer_cell(int x, int y);

// The page's cells; where the mouse cursor shows, its cell's attribute
// XOR 77h, as the text-mode mouse driver draws its cursor.
Frame compose_frame(platform::PageBytes page, std::optional<CellPosition> mouse_cursor);

// The part of the page a terminal of `rows` x `columns` shows, from the top
// left; a terminal smaller than the page gives its last line to a notice.
struct Layout {
  int rows = 0;
  int columns = 0;
  bool notice = false;

  friend bool operator==(const Layout&, const Layout&) = default;
};
Layout fit(int rows, int columns);

// The notice's text, at most `columns` long.
std::string small_terminal_notice(int rows, int columns);

}  // namespace textvid::term
