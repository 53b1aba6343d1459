// ncurses doing each job as a program would: calls on an off-screen window
// the size of the screen, with the attribute set the ncurses way.
#include <benchmark/benchmark.h>

#include <string>

#include "benchmarks.hpp"
#include "cases.hpp"

namespace textvid::bench {
namespace {

constexpr int last_row = screen_rows - 1;
constexpr int last_column = screen_columns - 1;

// Registers `operation(screen, saved)`, which returns false when an
// ncurses call failed, on two fresh screen-sized windows.
template <class Operation>
void add(const std::string& name, int cells, Operation operation) {
  benchmark::RegisterBenchmark(name.c_str(), [cells, operation](benchmark::State& state) {
    WINDOW* screen = newwin(screen_rows, screen_columns, 0, 0);
    WINDOW* saved = newwin(screen_rows, screen_columns, 0, 0);
    scrollok(screen, TRUE);
    wbkgdset(screen, ' ' | CursesScreen::attribute());
    for (auto _ : state) {
      if (!operation(screen, saved)) {
        state.SkipWithError("an ncurses call failed");
        break;
      }
    }
    delwin(saved);
    delwin(screen);
    state.counters["cells"] = cells;
  });
}

// wborder in the module's frame characters and attribute.
bool frame(WINDOW* window) {
  const chtype a = CursesScreen::attribute();
  return wborder(window, '|' | a, '|' | a, '-' | a, '-' | a, '+' | a, '+' | a, '+' | a, '+' | a) ==
         OK;
}

}  // namespace

void register_ncurses_benchmarks(const CursesScreen&) {
  const std::string ncurses(ncurses_implementation);
  const std::string text = sample_text(text_cells);
  const std::string formatted = sample_text(formatted_chars);
  const std::string padding(text_cells - formatted_chars, ' ');

  add(cases::show.name(ncurses), text_cells, [text](WINDOW* screen, WINDOW*) {
    wattrset(screen, CursesScreen::attribute());
    return mvwaddnstr(screen, 0, 0, text.c_str(), text_cells) == OK;
  });
  add(cases::showformat.name(ncurses), text_cells, [formatted, padding](WINDOW* screen, WINDOW*) {
    wattrset(screen, CursesScreen::attribute());
    return mvwaddnstr(screen, 0, 0, formatted.c_str(), formatted_chars) == OK &&
           waddnstr(screen, padding.c_str(), text_cells - formatted_chars) == OK;
  });
  add(cases::box_fill.name(ncurses), screen_cells, [](WINDOW* screen, WINDOW*) {
    bool ok = frame(screen);
    for (int row = 1; row < last_row; ++row) {
      ok &= mvwhline(screen, row, 1, '#' | CursesScreen::attribute(), screen_columns - 2) == OK;
    }
    return ok;
  });
  add(cases::box_frame.name(ncurses), frame_cells,
      [](WINDOW* screen, WINDOW*) { return frame(screen); });
  add(cases::box_attr.name(ncurses), screen_cells, [](WINDOW* screen, WINDOW*) {
    bool ok = true;
    for (int row = 0; row < screen_rows; ++row) {
      ok &= mvwchgat(screen, row, 0, screen_columns, CursesScreen::rendition, CursesScreen::pair,
                     nullptr) == OK;
    }
    return ok;
  });
  add(cases::savescr.name(ncurses), screen_cells, [](WINDOW* screen, WINDOW* saved) {
    return copywin(screen, saved, 0, 0, 0, 0, last_row, last_column, FALSE) == OK;
  });
  add(cases::restscr.name(ncurses), screen_cells, [](WINDOW* screen, WINDOW* saved) {
    return copywin(saved, screen, 0, 0, 0, 0, last_row, last_column, FALSE) == OK;
  });
  add(cases::facescroll.name(ncurses), screen_cells,
      [](WINDOW* screen, WINDOW*) { return wscrl(screen, 1) == OK; });
}

}  // namespace textvid::bench
