#include "screen/screen_functions.hpp"

#include <array>

#include "screen/box.hpp"
#include "screen/rectangles.hpp"
#include "screen/text.hpp"

namespace textvid::screen {
namespace {

constexpr std::array table{
    binding::NativeEntry{"SHOW", SHOW},         binding::NativeEntry{"SHOWFORMAT", SHOWFORMAT},
    binding::NativeEntry{"BOX", BOX},           binding::NativeEntry{"BOX_ATTR", BOX_ATTR},
    binding::NativeEntry{"SAVESCR", SAVESCR},   binding::NativeEntry{"RESTSCR", RESTSCR},
    binding::NativeEntry{"FACESCROLL", FACESCROLL},
};

}  // namespace

std::span<const binding::NativeEntry> functions() { return table; }

}  // namespace textvid::screen
