#include "term/frame.hpp"

#include <algorithm>

namespace textvid::term {

using platform::screen_columns;
using platform::screen_rows;

CellPosition pointer_cell(int x, int y) {
  return {std::clamp(y / platform::pixels_per_cell, 0, screen_rows - 1),
          std::clamp(x / platform::pixels_per_cell, 0, screen_columns - 1)};
}

Frame compose_frame(platform::PageBytes page, std::optional<CellPosition> mouse_cursor) {
  Frame frame;
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = platform::cell_at(page, i);
  if (mouse_cursor) {
    Cell& cell = frame[platform::cell_index(mouse_cursor->row, mouse_cursor->column)];
    cell.attribute ^= 0x77;
  }
  return frame;
}

Layout fit(int rows, int columns) {
  rows = std::max(rows, 0);
  columns = std::max(columns, 0);
  if (rows >= screen_rows && columns >= screen_columns) return {screen_rows, screen_columns, false};
  return {std::min(std::max(rows - 1, 0), screen_rows), std::min(columns, screen_columns),
          rows > 0};
}

std::string small_terminal_notice(int rows, int columns) {
  const std::string page = std::to_string(screen_columns) + "x" + std::to_string(screen_rows);
  const std::string here = std::to_string(columns) + "x" + std::to_string(rows);
  // The longest that fits; the last fits 20 columns.
  const std::string texts[] = {
      " The screen is " + page + "; this terminal is " + here + ": enlarge it to see all. ",
      " Screen " + page + ", terminal " + here + ": enlarge it ",
      " Enlarge to " + page + " ",
  };
  const auto width = static_cast<std::size_t>(std::max(columns, 0));
  std::string text = texts[2];
  for (const std::string& candidate : texts) {
    if (candidate.size() <= width) {
      text = candidate;
      break;
    }
  }
  text.resize(width, ' ');
  return text;
}

}  // namespace textvid::term
