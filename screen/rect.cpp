#include "rect.hpp"

#include "binding/call.hpp"

namespace textvid::screen {

Rect rect_arguments() {
  const auto [top, left, bottom, right] = binding::arg_ints<1, 2, 3, 4>();
  Rect rect;
  rect.top = top;
  rect.left = left;
  rect.bottom = bottom;
  rect.right = right;
  return rect;
}

}  // namespace textvid::screen
