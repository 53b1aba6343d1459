#include "screen/box.hpp"

#include <algorithm>
#include <array>

#include "binding/call.hpp"
#include "rect.hpp"
#include "video/text_run.hpp"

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

// One screen row of cells and a terminator: a box is at most 80 wide.
constexpr std::int32_t row_image_cells = 80;
using RowImage = std::array<char, row_image_cells + 1>;

}  // namespace

void box() {
  const Rect rect = rect_arguments();
  const auto attribute = static_cast<std::uint8_t>(binding::arg_int(6));
  const char* frame_text = binding::arg_text(5);
  const Frame f = frame_of(frame_text, frame_text != nullptr ? binding::arg_text_length(5) : 0);

  // A box wider than the row images is drawn 80 wide, as if its right
  // column were left + 79. One with right < left has empty images: its
  // top and bottom rows write nothing, its sides are drawn as usual.
  const auto width = static_cast<std::int16_t>(std::min(rect.width(), row_image_cells));
  const auto right = static_cast<std::int16_t>(
      rect.width() > row_image_cells ? rect.left + row_image_cells - 1 : rect.right);

  RowImage top{}, middle{}, bottom{};  // zero-filled: terminated at `width`
  for (std::int16_t x = 0; x < width; ++x) {
    const bool first = x == 0, last = x == width - 1 && width > 1;
    top[x] = first ? f.top_left : last ? f.top_right : f.top;
    middle[x] = first ? f.left : last ? f.right : f.fill;
    bottom[x] = first ? f.bottom_left : last ? f.bottom_right : f.bottom;
  }

  video::write_text_run(rect.top, rect.left, top.data(), width, attribute);
  const char right_side[2] = {f.right, '\0'};
  const char left_side[2] = {f.left, '\0'};
  for (std::int32_t row = std::int32_t{rect.top} + 1; row < rect.bottom; ++row) {
    const auto r = static_cast<std::int16_t>(row);
    if (f.fill != '\0') {
      video::write_text_run(r, rect.left, middle.data(), width, attribute);
    } else {
      video::write_text_run(r, right, right_side, 1, attribute);
      video::write_text_run(r, rect.left, left_side, 1, attribute);
    }
  }
  video::write_text_run(rect.bottom, rect.left, bottom.data(), width, attribute);
}

}  // namespace textvid::screen
