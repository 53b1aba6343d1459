/*
 * Lists the screen functions scripts can call by name, and resets the video state they share.
 */
#include "screen/screen_functions.hpp"

#include <array>

#include "screen/box.hpp"
#include "screen/rectangles.hpp"
#include "screen/text.hpp"
#include "video/video.hpp"

namespace textvid::screen {
namespace {

// Each entry pairs the name a script uses with the function run for it.
constexpr std::array table{
    binding::NativeEntry{"SHOW", show},
    binding::NativeEntry{"SHOWFORMAT", show_format},
    binding::NativeEntry{"BOX", box},
    binding::NativeEntry{"BOX_ATTR", box_attr},
    binding::NativeEntry{"SAVESCR", save_screen},
    binding::NativeEntry{"RESTSCR", restore_screen},
    binding::NativeEntry{"FACESCROLL", scroll_screen},
};

}  // namespace

std::span<const binding::NativeEntry> functions() { return table; }

// Forgets video_base and cell_cursor, so the next screen operation detects video memory again.
void reset_state() { video::reset_state(); }

}  // namespace textvid::screen
