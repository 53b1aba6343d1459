// A C++ program that embeds textvid's twelve screen functions without the
// script language: it makes an emulated PC, sets it up and installs it,
// registers the functions in its own name table, calls them by name with
// its own values, and prints the displayed page.
//
//   embed                  the page as text
//   embed hex | ansi       as hex cells (character byte, attribute byte) or
//                          with terminal colours
//   embed png FILE         as a 640x400 picture (needs the console font)
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "binding/host_call.hpp"
#include "binding/name_table.hpp"
#include "binding/value.hpp"
#include "display/page_dump.hpp"
#include "module/module.hpp"
#include "picture/picture_error.hpp"
#include "picture/png_file.hpp"
#include "picture/render.hpp"
#include "platform/machine.hpp"

namespace {

using textvid::binding::Reference;
using textvid::binding::Value;

// Calls one of the twelve by name with copies of `arguments` made into
// values; a function writes into a value of ours only through a Reference
// to it.
template <typename... Arguments>
Value call(const textvid::binding::NameTable& names, std::string_view name,
           Arguments... arguments) {
  std::vector<Value> values{Value(arguments)...};
  return textvid::binding::call_by_name(names, name, values).value();
}

// Code page 437 bytes: a double frame, corners and edges clockwise from
// the top left, then the fill character.
constexpr std::string_view double_frame = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA ";
// Nine medium shades: a box of them is the desk under the window.
constexpr std::string_view desk = "\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1";
constexpr int grey_on_blue = 0x17;
constexpr int white_on_blue = 0x1F;
constexpr int yellow_on_blue = 0x1E;
constexpr int dark_grey_on_black = 0x08;

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const std::string_view format = args.empty() ? "text" : args[0];
  if (format == "png" ? args.size() != 2 : args.size() > 1) {
    std::fputs("usage: embed [text | hex | ansi | png FILE]\n", stderr);
    return 2;
  }

  // The PC: colour text mode 3, a mouse driver with the left button held
  // and the pointer at pixel (96, 24), the text cell at row 3, column 12.
  textvid::platform::Machine machine;
  machine.video().set_mode(3);
  machine.mouse().set_state({.buttons = 1, .x = 96, .y = 24});
  textvid::module::start_on(machine.pc());

  textvid::binding::NameTable names;
  textvid::module::register_functions(names);

  call(names, "BOX", 0, 0, 24, 79, desk, grey_on_blue);
  call(names, "BOX", 2, 5, 8, 44, double_frame, white_on_blue);
  call(names, "BOX_ATTR", 3, 45, 9, 46, dark_grey_on_black);  // the shadow
  call(names, "BOX_ATTR", 9, 7, 9, 46, dark_grey_on_black);
  call(names, "SHOWFORMAT", 3, 7, "Embedded without a script", 36, yellow_on_blue);

  // SAVESCR fills a buffer of ours in place, two bytes a cell; the inside
  // of the box scrolls down two lines, and RESTSCR puts the saved cells
  // on its last line.
  Value saved(std::string(2 * 36, '\0'));
  call(names, "SAVESCR", 3, 7, 3, 42, Reference{&saved});
  call(names, "FACESCROLL", 3, 6, 7, 43, white_on_blue, -2);
  call(names, "RESTSCR", 7, 7, 7, 42, saved);

  // MOUSEKEY stores the pointer's text cell into two variables of ours.
  Value row, column;
  const Value found = call(names, "MOUSEFACE");
  const Value buttons = call(names, "MOUSEKEY", Reference{&row}, Reference{&column});
  const std::string mouse = "mouse " + std::to_string(static_cast<int>(found.number())) +
                            ", buttons " + std::to_string(static_cast<int>(buttons.number())) +
                            " at " + std::to_string(static_cast<int>(row.number())) + "," +
                            std::to_string(static_cast<int>(column.number()));
  call(names, "SHOW", 3, 7, mouse, white_on_blue);

  const auto page = machine.video().displayed_page();
  const int mode = machine.video().mode();
  if (format == "png") {
    try {
      textvid::picture::write_png(textvid::picture::render(page, mode), std::string(args[1]));
    } catch (const textvid::picture::PictureError& error) {
      std::fprintf(stderr, "embed: %s\n", error.what());
      return 1;
    }
    return 0;
  }
  std::string dump;
  if (format == "text") dump = textvid::display::text_dump(page);
  else if (format == "hex") dump = textvid::display::hex_dump(page);
  else if (format == "ansi") dump = textvid::display::ansi_dump(page, mode);
  else {
    std::fputs("usage: embed [text | hex | ansi | png FILE]\n", stderr);
    return 2;
  }
  std::fwrite(dump.data(), 1, dump.size(), stdout);
  return 0;
}
