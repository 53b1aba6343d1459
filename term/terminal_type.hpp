// What terminfo says of the terminal type in $TERM, asked before ncurses
// takes the terminal over.
#pragma once

namespace textvid::term {

enum class TerminalType { unknown, no_cursor_addressing, usable };

// Looks $TERM up for the terminal on `fd`; changes nothing and keeps
// nothing.
TerminalType terminal_type(int fd);

}  // namespace textvid::term
