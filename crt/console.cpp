// The console and the cursor: `?` and `??` (QOUT, QQOUT) write at the
// runtime's cursor, wrapping at the right edge and scrolling the screen up
// at the bottom row; DEVOUT, DISPOUT and `@ ... SAY` write one run at a
// given place, clipped to the screen. Each call pushes the cursor to the
// video BIOS once, at its end.
#include <array>
#include <string>

#include "crt/context.hpp"
#include "crt/functions.hpp"
#include "platform/pc.hpp"
#include "printer.hpp"
#include "runtime/set.hpp"
#include "screen.hpp"
#include "values/error.hpp"
#include "values/transform.hpp"
#include "vm/errors.hpp"
#include "vm/run.hpp"

namespace textvid::crt {
namespace {

using vm::Args;
using vm::Item;
using vm::Run;

// The console's new line: to the next row's start, the screen scrolled
// up a row (the new row blank in the colour in force) past the bottom.
void new_line(Context& context) {
  ScreenState& screen = context.screen();
  screen.column = 0;
  if (screen.row < max_row) {
    ++screen.row;
    return;
  }
  screen.row = max_row;
  const std::uint8_t attribute = paint_attribute(context);
  platform::installed_pc().scroll_window(
      {.ax = 0x0601, .bx = platform::word(attribute, 0), .cx = 0, .dx = 0x184F});
}

// Console text at the cursor: printable bytes a row's run at a time;
// carriage return, line feed, backspace and bell act as a terminal's do.
void console_write(Context& context, std::string_view text) {
  ScreenState& screen = context.screen();
  std::uint8_t* const cells = page(context);
  const std::uint8_t attribute = paint_attribute(context);
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text.front());
    switch (c) {
      case '\r':
        screen.column = 0;
        text.remove_prefix(1);
        continue;
      case '\n':
        new_line(context);
        text.remove_prefix(1);
        continue;
      case '\b':
        if (screen.column > 0) --screen.column;
        text.remove_prefix(1);
        continue;
      case '\a': text.remove_prefix(1); continue;
      default: break;
    }
    // A cursor a script put off the screen comes back to its edge first.
    if (screen.row < 0 || screen.row > max_row || screen.column < 0) {
      screen.row = std::clamp(screen.row, 0, max_row);
      screen.column = std::max(screen.column, 0);
    }
    if (screen.column > max_column) {
      new_line(context);
      continue;
    }
    std::size_t run = 0;
    const auto room = static_cast<std::size_t>(platform::screen_columns - screen.column);
    while (run < text.size() && run < room) {
      const auto b = static_cast<unsigned char>(text[run]);
      if (b == '\r' || b == '\n' || b == '\b' || b == '\a') break;
      ++run;
    }
    put_text(cells, screen.row, screen.column, text.substr(0, run), attribute);
    screen.column += static_cast<int>(run);
    text.remove_prefix(run);
  }
}

constexpr std::uint64_t print_units_per_byte = 16;

// The values of a `?` or `??`, separated by blanks, to the screen and the
// output stream.
void print(Run& run, Args& args) {
  Context& context = context_of(run);
  ScreenState& screen = context.screen();
  for (std::uint32_t i = 0; i < args.count(); ++i) {
    std::string& text = screen.item_text;
    text.clear();
    if (i > 0) text.push_back(' ');
    append_item(text, args[i], context.settings());
    screen.line_bytes += text.size();
    if (screen.line_bytes > max_print_line) {
      push_cursor(context);
      vm::ErrorSpec spec;
      spec.code = vm::GenCode::STROVERFLOW;
      spec.description = "'?' line longer than " + std::to_string(max_print_line) + " bytes";
      spec.operation = "QOUT";
      run.raise(std::move(spec));
      return;
    }
    // Each byte is drawn, and turned into its glyph's UTF-8 for the
    // stream: about a statement's work for four of them.
    run.charge_work(text.size() * print_units_per_byte);
    if (!console_off(context)) console_write(context, text);
    if (printer_on(context)) printer_text(context, text);
    context.stream_text(text);
  }
  push_cursor(context);
}

void qout(Run& run, Args& args) {
  Context& context = context_of(run);
  context.stream_new_line();
  context.screen().line_bytes = 0;
  if (!console_off(context)) console_write(context, "\r\n");
  if (printer_on(context)) printer_text(context, "\r\n");
  print(run, args);
}

void qqout(Run& run, Args& args) { print(run, args); }

// SETPOS: the cursor to (row, col); a missing one stays.
void set_position(Run& run, Args& args) {
  Context& context = context_of(run);
  ScreenState& screen = context.screen();
  screen.row = coordinate(args[0], screen.row);
  screen.column = coordinate(args[1], screen.column);
  push_cursor(context);
}

// One run of text at the cursor in `attribute`, the cursor left after it.
void say(Context& context, std::string_view text, std::uint8_t attribute) {
  ScreenState& screen = context.screen();
  put_text(page(context), screen.row, screen.column, text, attribute);
  screen.column =
      static_cast<int>(std::min<long>(screen.column + static_cast<long>(text.size()), 32767));
  push_cursor(context);
}

// DEVPOS: the cursor, or with SET DEVICE TO PRINTER the printer's head.
void devpos(Run& run, Args& args) {
  Context& context = context_of(run);
  if (!device_is_printer(context)) return set_position(run, args);
  const ScreenState& screen = context.screen();
  printer_move(context, coordinate(args[0], screen.printer_row),
               coordinate(args[1], screen.printer_column));
}

// DISPOUT(x, [cColor]) always, and DEVOUT(x, [cColor]) to the screen.
void display_value(Run& run, Args& args) {
  Context& context = context_of(run);
  std::string& text = context.screen().item_text;
  text.clear();
  // A string is written from where it lies, without a copy.
  const Item& value = args[0];
  std::string_view shown;
  if (value.is_string()) {
    shown = value.text();
  } else {
    append_item(text, value, context.settings());
    shown = text;
  }
  run.charge_work(shown.size());  // as the module's SHOW: a unit a byte
  say(context, shown, clause_attribute(context, args[1]));
}

void dispout(Run& run, Args& args) { display_value(run, args); }

// DEVOUT(x, [cColor]): to the screen, or with SET DEVICE TO PRINTER the
// text alone to the printer.
void devout(Run& run, Args& args) {
  Context& context = context_of(run);
  if (!device_is_printer(context)) return display_value(run, args);
  std::string& text = context.screen().item_text;
  text.clear();
  append_item(text, args[0], context.settings());
  printer_text(context, text);
}

// DEVOUTPICT(x, cPicture, [cColor]): the value through TRANSFORM first.
void devoutpict(Run& run, Args& args) {
  Context& context = context_of(run);
  const Item& value = args[0];
  const std::string_view picture = args[1].is_string() ? args[1].text() : std::string_view{};
  const values::Settings& settings = context.settings();
  std::string text;
  try {
    if (value.is_string()) {
      text = values::transform_string(value.text(), picture);
    } else if (value.is_number()) {
      text = values::transform_number({value.number(), value.width(), value.decimals()}, picture,
                                      settings);
    } else if (value.is_date()) {
      text = values::transform_date(value.day(), picture, settings);
    } else if (value.is_logical()) {
      text = values::transform_logical(value.logical(), picture);
    } else {
      append_item(text, value, settings);
    }
  } catch (const values::ValueError&) {
    vm::ErrorSpec spec;
    spec.code = vm::GenCode::STROVERFLOW;
    spec.description = "picture result too long";
    spec.operation = "DEVOUTPICT";
    run.raise(std::move(spec));
    return;
  }
  if (device_is_printer(context)) return printer_text(context, text);
  say(context, text, clause_attribute(context, args[2]));
}

void row(Run& run, Args& args) { args.set_result(Item::integer(context_of(run).screen().row)); }
void col(Run& run, Args& args) { args.set_result(Item::integer(context_of(run).screen().column)); }
void maxrow(Run&, Args& args) { args.set_result(Item::integer(max_row)); }
void maxcol(Run&, Args& args) { args.set_result(Item::integer(max_column)); }

// SETCURSOR([nShape]): the shape before; a shape 0 to 4 replaces it.
void setcursor(Run& run, Args& args) {
  Context& context = context_of(run);
  ScreenState& screen = context.screen();
  args.set_result(Item::integer(screen.cursor_shape));
  const int shape = coordinate(args[0], -1);
  if (shape < 0 || shape >= cursor_shapes) return;
  screen.cursor_shape = shape;
  context.kept(runtime::SetNumber::CURSOR).number = shape;
  push_cursor(context);
}

constexpr std::array table{
    vm::NativeEntry{"QOUT", qout},       vm::NativeEntry{"QQOUT", qqout},
    vm::NativeEntry{"DEVPOS", devpos},   vm::NativeEntry{"SETPOS", set_position},
    vm::NativeEntry{"DEVOUT", devout},   vm::NativeEntry{"DEVOUTPICT", devoutpict},
    vm::NativeEntry{"DISPOUT", dispout}, vm::NativeEntry{"ROW", row},
    vm::NativeEntry{"COL", col},         vm::NativeEntry{"MAXROW", maxrow},
    vm::NativeEntry{"MAXCOL", maxcol},   vm::NativeEntry{"SETCURSOR", setcursor},
};

}  // namespace

std::span<const vm::NativeEntry> console_functions() { return table; }

}  // namespace textvid::crt
