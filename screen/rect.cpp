#include "rect.hpp"

#include "binding/call.hpp"

namespace textvid::screen {

Rect rect_arguments() {
  Rect rect;
  rect.top = binding::arg_int(1);
  rect.left = binding::arg_int(2);
  rect.bottom = binding::arg_int(3);
  rect.right = binding::arg_int(4);
  return rect;
}

}  // namespace textvid::screen
