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
  return {bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8]};
}

// A box is at most a screen row wide.
constexpr std::int32_t max_width = platform::screen_columns;

// A frame character in `attribute`: a blank once the frame has ended.
platform::Cell frame_cell(bool ended, char c, std::uint8_t attribute) {
  return {ended ? std::uint8_t{' '} : static_cast<std::uint8_t>(c), attribute};
}

// The run a text run of `width` cells writes for the characters `first`,
// `middle`..., `last`: the characters up to the first NUL, then blanks,
// all in `attribute`. Every row of a box is of this shape.
video::EdgedRun row_run(char first, char middle, char last, std::int32_t width,
                        std::uint8_t attribute) {
  const bool ended_first = first == '\0';
  const bool ended_middle = ended_first || (width > 2 && middle == '\0');
  const bool ended_last = ended_middle || last == '\0';
  return {frame_cell(ended_first, first, attribute), frame_cell(ended_middle, middle, attribute),
          frame_cell(ended_last, last, attribute)};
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
  // the right corner or side. A side alone is one cell, as a one-cell
  // text run writes it.
  const video::EdgedRun top = row_run(f.top_left, f.top, f.top_right, width, attribute);
  const video::EdgedRun bottom = row_run(f.bottom_left, f.bottom, f.bottom_right, width, attribute);

  // Every run lies on the rows from top to bottom and the columns from
  // left to right, each either way round.
  video::CellArea area(std::min(rect.top, rect.bottom), std::min<std::int32_t>(rect.left, right),
                       std::max(rect.top, rect.bottom), std::max<std::int32_t>(rect.left, right));
  area.write(rect.top, rect.left, width, top);
  const std::int32_t first_side_row = std::int32_t{rect.top} + 1;
  const std::int32_t last_side_row = std::int32_t{rect.bottom} - 1;
  if (f.fill != '\0') {
    area.write_rows(first_side_row, last_side_row, rect.left, width,
                    row_run(f.left, f.fill, f.right, width, attribute));
  } else {
    area.write_sides(first_side_row, last_side_row, rect.left,
                     frame_cell(f.left == '\0', f.left, attribute), right,
                     frame_cell(f.right == '\0', f.right, attribute));
  }
  area.write(rect.bottom, rect.left, width, bottom);
}

}  // namespace textvid::screen
