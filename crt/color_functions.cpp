// SETCOLOR ([cColor]) and COLORSELECT(nSlot): the colours the screen's
// output paints with. SET COLOR TO and SET(_SET_COLOR) reach the same.
#include <array>

#include "crt/context.hpp"
#include "crt/functions.hpp"
#include "runtime/set.hpp"
#include "screen.hpp"
#include "vm/run.hpp"

namespace textvid::crt {
namespace {

using vm::Args;
using vm::Item;
using vm::Run;

// SETCOLOR([cColor]): the colours before, as five pairs of letters; a
// string sets the settings it gives ("" the defaults).
void setcolor(Run& run, Args& args) {
  Context& context = context_of(run);
  ScreenState& screen = context.screen();
  const ColorSet& before = colors(context);
  args.set_result(run.make_string(color_text(before)));
  if (!args[0].is_string()) return;
  screen.colors = parse_colors(args[0].text(), before);
  std::string& kept = context.kept(runtime::SetNumber::COLOR).text;
  kept = color_text(screen.colors);
  screen.colors_source = kept;
}

// COLORSELECT(nSlot): output paints with setting 0 (standard) to 4
// (unselected) from now on; another number changes nothing.
void colorselect(Run& run, Args& args) {
  const int slot = coordinate(args[0], -1);
  if (slot < 0 || slot >= static_cast<int>(color_slots)) return;
  context_of(run).screen().selected = static_cast<ColorSlot>(slot);
}

constexpr std::array table{
    vm::NativeEntry{"SETCOLOR", setcolor},
    vm::NativeEntry{"COLORSELECT", colorselect},
};

}  // namespace

std::span<const vm::NativeEntry> color_functions() { return table; }

}  // namespace textvid::crt
