#include "screen/box.hpp"

#include <algorithm>
#include <array>

#include "binding/call.hpp"
#include "platform/cell.hpp"
#include "platform/screen_geometry.hpp"
#include "rect.hpp"
#include "video/cell_area.hpp"

namespace textvid::screen {
namespace {

// The nine frame bytes by position: F1 top-left, F2 top, F3 top-right,
// F4 right, F5 bottom-right, F6 bottom, F7 bottom-left, F8 left, F9 fill.
struct Frame {
  char top_left, top, top_right, right, bottom_right, bottom, bottom_left, left, fill;
};

// The first nine bytes as they are, NULs included. A frame shorter than
// eight characters (or none at all) reads as NUL past its end, as its own
// terminator does: nothing beyond the string is read.
Frame frame_of(const char* text, std::size_t length) {
  std::array<char, 9> bytes{};
  for (std::size_t i = 0; i < bytes.size() && i < length; ++i) bytes[i] = text[i];
  return {bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
          bytes[5], bytes[6], bytes[7], bytes[8]};
}

// A box is at most a screen row wide.
constexpr std::int32_t max_width = platform::screen_columns;
using RowCells = std::array<platform::Cell, max_width>;

// The cells a text run of `width` cells writes for the characters
// `first`, `middle`..., `last`: the characters up to the first NUL, then
// blanks, all in `attribute`. Every row and side of a box is of this shape.
RowCells row_cells(char first, char middle, char last, std::int32_t width,
                   std::uint8_t attribute) {
  const bool ended_first = first == '\0';
  const bool ended_middle = ended_first || (width > 2 && middle == '\0');
  const bool ended_last = ended_middle || last == '\0';
  auto cell = [attribute](bool ended, char c) {
    return platform::Cell{ended ? std::uint8_t{' '} : static_cast<std::uint8_t>(c), attribute};
  };
  RowCells cells;
  cells.fill(cell(ended_middle, middle));
  cells[0] = cell(ended_first, first);
  if (width > 1) cells[static_cast<std::size_t>(width) - 1] = cell(ended_last, last);
  return cells;
}

}  // namespace

void box() {
  const Rect rect = rect_arguments();
  const auto attribute = static_cast<std::uint8_t>(binding::arg_int(6));
  const char* frame_text = binding::arg_text(5);
  const Frame f = frame_of(frame_text, frame_text != nullptr ? binding::arg_text_length(5) : 0);

  // A box wider than a row is drawn 80 wide, as if its right column were
  // left + 79. One with right < left has empty rows: its top and bottom
  // write nothing, its sides are drawn as usual.
  const std::int32_t width = std::min(rect.width(), max_width);
  const std::int32_t right = rect.width() > max_width ? rect.left + max_width - 1 : rect.right;

  // Each row left to right: the left corner or side, the edge or fill,
  // the right corner or side. A side alone is one cell.
  const auto cells = static_cast<std::size_t>(width);
  const RowCells top = row_cells(f.top_left, f.top, f.top_right, width, attribute);
  const RowCells middle = row_cells(f.left, f.fill, f.right, width, attribute);
  const RowCells bottom = row_cells(f.bottom_left, f.bottom, f.bottom_right, width, attribute);
  const platform::Cell right_side = row_cells(f.right, f.right, f.right, 1, attribute)[0];
  const platform::Cell left_side = row_cells(f.left, f.left, f.left, 1, attribute)[0];

  // Every run lies on the rows from top to bottom and the columns from
  // left to right, each either way round.
  video::CellArea area(std::min(rect.top, rect.bottom), std::min<std::int32_t>(rect.left, right),
                       std::max(rect.top, rect.bottom), std::max<std::int32_t>(rect.left, right));
  area.write(rect.top, rect.left, std::span(top).first(cells));
  for (std::int32_t row = std::int32_t{rect.top} + 1; row < rect.bottom; ++row) {
    if (f.fill != '\0') {
      area.write(row, rect.left, std::span(middle).first(cells));
    } else {
      area.write(row, right, std::span(&right_side, 1));
      area.write(row, rect.left, std::span(&left_side, 1));
    }
  }
  area.write(rect.bottom, rect.left, std::span(bottom).first(cells));
}

}  // namespace textvid::screen
