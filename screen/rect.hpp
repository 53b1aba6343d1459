// A screen rectangle as scripts pass it.
#pragma once

#include <cstdint>

namespace textvid::screen {

// Top row, left column, bottom row, right column: inclusive on all four
// edges. Empty when top > bottom or left > right.
struct Rect {
  std::int16_t top = 0;
  std::int16_t left = 0;
  std::int16_t bottom = 0;
  std::int16_t right = 0;

  // Counts in 32 bits: a 16-bit span can hold 65536 rows or columns.
  std::int32_t height() const { return top <= bottom ? std::int32_t{bottom} - top + 1 : 0; }
  std::int32_t width() const { return left <= right ? std::int32_t{right} - left + 1 : 0; }
};

// Arguments 1 to 4 of the call in progress, in that order.
Rect rect_arguments();

}  // namespace textvid::screen
