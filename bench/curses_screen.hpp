// An ncurses screen for the baselines to draw windows on, writing its
// terminal output to /dev/null: the windows are never refreshed, so what
// is measured is ncurses's own bookkeeping of the cells.
#pragma once

#include <curses.h>

#include <cstdio>

namespace textvid::bench {

class CursesScreen {
 public:
  // Aborts when the terminal description is missing.
  CursesScreen();
  ~CursesScreen();
  CursesScreen(const CursesScreen&) = delete;
  CursesScreen& operator=(const CursesScreen&) = delete;

  // The colour pair and rendition matching the module's attribute 1Fh.
  static constexpr short pair = 1;
  static constexpr attr_t rendition = A_BOLD;
  static chtype attribute() { return COLOR_PAIR(pair) | rendition; }

 private:
  std::FILE* output_ = nullptr;
  std::FILE* input_ = nullptr;
  SCREEN* screen_ = nullptr;
};

}  // namespace textvid::bench
