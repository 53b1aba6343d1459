// The printer: PROW, PCOL, SETPRC and EJECT's __EJECT, and the head moves
// DEVPOS, DEVOUT and `?` make on it while the SETs send output there.
#include "printer.hpp"

#include <algorithm>
#include <array>

#include "crt/functions.hpp"
#include "runtime/set.hpp"
#include "screen.hpp"
#include "vm/run.hpp"

namespace textvid::crt {

bool printer_on(Context& context) { return context.kept(runtime::SetNumber::PRINTER).logical; }
bool console_off(Context& context) { return !context.kept(runtime::SetNumber::CONSOLE).logical; }
bool device_is_printer(Context& context) {
  return context.kept(runtime::SetNumber::DEVICE).text == "PRINTER";
}

void printer_text(Context& context, std::string_view text) {
  if (text.empty()) return;
  context.printer_write(text);
  ScreenState& screen = context.screen();
  for (const char c : text) {
    switch (c) {
      case '\r': screen.printer_column = 0; break;
      case '\n': screen.printer_row = std::min(screen.printer_row + 1, 32767); break;
      case '\f':
        screen.printer_row = 0;
        screen.printer_column = 0;
        break;
      default: screen.printer_column = std::min(screen.printer_column + 1, 32767); break;
    }
  }
}

void printer_move(Context& context, int row, int column) {
  ScreenState& screen = context.screen();
  if (row < screen.printer_row) printer_text(context, "\f");
  // At most a page of line ends or a line of blanks at a time: no
  // unbounded text is built for a far position.
  constexpr std::string_view line_ends = "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
  while (screen.printer_row < row) {
    const auto lines = static_cast<std::size_t>(std::min(row - screen.printer_row, 8));
    printer_text(context, line_ends.substr(0, 2 * lines));
  }
  if (column < screen.printer_column) printer_text(context, "\r");
  constexpr std::string_view blanks = "                                ";
  while (screen.printer_column < column) {
    const auto count = std::min<std::size_t>(
        static_cast<std::size_t>(column - screen.printer_column), blanks.size());
    printer_text(context, blanks.substr(0, count));
  }
}

namespace {

using vm::Args;
using vm::Item;
using vm::Run;

void prow(Run& run, Args& args) {
  args.set_result(Item::integer(context_of(run).screen().printer_row));
}
void pcol(Run& run, Args& args) {
  args.set_result(Item::integer(context_of(run).screen().printer_column));
}

// SETPRC(nRow, nCol): the head's position as the runtime counts it, with
// nothing printed; both must be numbers.
void setprc(Run& run, Args& args) {
  if (!args[0].is_number() || !args[1].is_number()) return;
  ScreenState& screen = context_of(run).screen();
  screen.printer_row = std::max(coordinate(args[0], 0), 0);
  screen.printer_column = std::max(coordinate(args[1], 0), 0);
}

// EJECT: a form feed; the head back to (0, 0).
void eject(Run& run, Args&) { printer_text(context_of(run), "\f"); }

constexpr std::array table{
    vm::NativeEntry{"PROW", prow},
    vm::NativeEntry{"PCOL", pcol},
    vm::NativeEntry{"SETPRC", setprc},
    vm::NativeEntry{"__EJECT", eject},
};

}  // namespace

std::span<const vm::NativeEntry> printer_functions() { return table; }

}  // namespace textvid::crt
