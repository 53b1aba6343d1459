/*
 * Builds a Rect from the first four integer arguments of the script call in progress.
 */
#include "rect.hpp"

#include "binding/call.hpp"

namespace textvid::screen {

Rect rect_arguments() {
  const auto [top, left, bottom, right] = binding::arg_ints<1, 2, 3, 4>();
  return {.top = top, .left = left, .bottom = bottom, .right = right};
}

}  // namespace textvid::screen
