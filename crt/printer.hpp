// The printer as the runtime drives it: bytes to the run's host, the head
// (PROW(), PCOL()) following them, and the SETs that send output there.
#pragma once

#include <string_view>

#include "crt/context.hpp"

namespace textvid::crt {

// SET PRINTER ON: `?` and `??` go to the printer too.
bool printer_on(Context& context);
// SET CONSOLE OFF: `?` and `??` leave the screen alone.
bool console_off(Context& context);
// SET DEVICE TO PRINTER: @ ... SAY, DEVPOS and DEVOUT act on the printer.
bool device_is_printer(Context& context);

// Text at the head, which moves past it; CR, LF and FF move it as the
// printer does.
void printer_text(Context& context, std::string_view text);
// The head to (row, column): a form feed first when the row lies above
// it, then line ends down to the row, then blanks across to the column
// (a carriage return first when the column lies left of it).
void printer_move(Context& context, int row, int column);

}  // namespace textvid::crt
