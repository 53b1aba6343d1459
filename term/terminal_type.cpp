// Apart from the rest: term.h defines macros for every capability name.
#include "terminal_type.hpp"

#include <curses.h>
#include <term.h>

namespace textvid::term {

TerminalType terminal_type(int fd) {
  int error = 0;
  if (setupterm(nullptr, fd, &error) != OK) return TerminalType::unknown;
  const char* const move_cursor = tigetstr("cup");
  const bool addresses_cursor =
      move_cursor != nullptr && move_cursor != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  return addresses_cursor ? TerminalType::usable : TerminalType::no_cursor_addressing;
}

}  // namespace textvid::term
