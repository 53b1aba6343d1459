// The box function as scripts call it.
#pragma once

namespace textvid::screen {

// BOX(top, left, bottom, right, frame, attribute): a frame from the first
// nine bytes of `frame` (corners and edges clockwise from the top left,
// then the fill; a NUL fill leaves the inside as it was).
void box();

}  // namespace textvid::screen
