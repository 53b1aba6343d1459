/*
 * Resets screen state by forgetting the detected video base and cell cursor.
 */
#include "screen/screen_state.hpp"

#include "video/video.hpp"

namespace textvid::screen {

void reset_state() { video::reset_state(); }

}  // namespace textvid::screen
