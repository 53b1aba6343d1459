#include "curses_screen.hpp"

#include <cstdlib>

namespace textvid::bench {

CursesScreen::CursesScreen()
    : output_(std::fopen("/dev/null", "w")), input_(std::fopen("/dev/null", "r")) {
  // xterm has eight colours and ships with ncurses itself.
  if (output_ != nullptr && input_ != nullptr) screen_ = newterm("xterm", output_, input_);
  if (screen_ == nullptr || start_color() == ERR ||
      init_pair(pair, COLOR_WHITE, COLOR_BLUE) == ERR) {
    std::fputs("ncurses could not set up an xterm screen on /dev/null\n", stderr);
    std::abort();
  }
}

CursesScreen::~CursesScreen() {
  endwin();
  delscreen(screen_);
  std::fclose(input_);
  std::fclose(output_);
}

}  // namespace textvid::bench
