// The twelve functions the module gives scripts, in the one order every
// table of them follows.
#pragma once

#include <array>

#include "binding/name_table.hpp"
#include "input/keyboard.hpp"
#include "input/mouse.hpp"
#include "screen/box.hpp"
#include "screen/rectangles.hpp"
#include "screen/text.hpp"

// X(script name, folder, C++ function, arguments a script passes). The
// screen functions come first.
#define TEXTVID_MODULE_FUNCTIONS(X)       \
  X(SHOW, screen, show, 4)                \
  X(SHOWFORMAT, screen, show_format, 5)   \
  X(BOX, screen, box, 6)                  \
  X(BOX_ATTR, screen, box_attr, 5)        \
  X(SAVESCR, screen, save_screen, 5)      \
  X(RESTSCR, screen, restore_screen, 5)   \
  X(FACESCROLL, screen, scroll_screen, 6) \
  X(MOUSEFACE, input, mouse_reset, 0)     \
  X(MOUSESHOW, input, mouse_show, 0)      \
  X(MOUSEHIDE, input, mouse_hide, 0)      \
  X(MOUSEKEY, input, mouse_read, 2)       \
  X(ALTKEY, input, alt_key, 0)

namespace textvid::module {

#define TEXTVID_MODULE_ENTRY(name, folder, function, arguments) \
  binding::NativeEntry{#name, folder::function},
inline constexpr std::array functions = {TEXTVID_MODULE_FUNCTIONS(TEXTVID_MODULE_ENTRY)};
#undef TEXTVID_MODULE_ENTRY

}  // namespace textvid::module
