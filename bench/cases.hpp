// The cases every implementation measures, named in one place. A benchmark
// is named "group/case/implementation": bench/run runs each group in a
// process of its own, and the table pairs a module row with the baselines
// of the same group and case.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace textvid::bench {

inline constexpr std::string_view module_implementation = "module";
inline constexpr std::string_view memory_implementation = "memory";
inline constexpr std::string_view ncurses_implementation = "ncurses";
inline constexpr std::string_view lua_implementation = "lua";
inline constexpr std::string_view direct_call_implementation = "direct call";
inline constexpr std::string_view call_floor_implementation = "call floor";
inline constexpr std::string_view runtime_implementation = "runtime";

struct Case {
  std::string_view group;
  std::string_view label;

  std::string name(std::string_view implementation) const {
    return std::string(group) + '/' + std::string(label) + '/' + std::string(implementation);
  }
};

namespace cases {
// One 80-cell text run on the top row.
inline constexpr Case show{"text", "SHOW 80 chars"};
inline constexpr Case showformat{"text", "SHOWFORMAT 40 chars + 40 pad"};
// The whole 25x80 screen.
inline constexpr Case box_fill{"full", "BOX with fill"};
// Only the border: two full rows and two cells on each of the 23 between.
inline constexpr Case box_frame{"full", "BOX frame only"};
inline constexpr Case box_attr{"full", "BOX_ATTR"};
inline constexpr Case savescr{"full", "SAVESCR"};
inline constexpr Case restscr{"full", "RESTSCR"};
inline constexpr Case facescroll{"full", "FACESCROLL 1 line"};
// One mouse-cursor bracket as every screen access makes it: INT 33h
// functions 2 and 1, with no trace sink attached.
inline constexpr Case bracket{"service", "INT 33h hide+show bracket, untraced"};
// SHOWFORMAT called from a script's loop: the module's row is textvid's
// own language, timed per call.
inline constexpr Case script_loop{"call", "SHOWFORMAT from a script loop"};
// The runtime's screen (crt/) against the module's function that writes
// the same cells, each called from a script's loop (crt_benchmarks.cpp):
// `@ 0, 0 SAY` of 80 characters against SHOW, RESTSCREEN of the whole
// screen against RESTSCR.
inline constexpr Case crt_say{"crt", "80 chars: @ SAY vs SHOW"};
inline constexpr Case crt_restore{"crt", "full screen: RESTSCREEN vs RESTSCR"};
// The interpreter against Lua on the same programs (script_programs.hpp).
inline constexpr Case script_numeric{"script", "numeric loop"};
inline constexpr Case script_calls{"script", "user function calls"};
inline constexpr Case script_strings{"script", "string building"};
inline constexpr Case script_blocks{"script", "codeblock evaluation"};
inline constexpr Case script_private{"script", "PRIVATE read in a called routine"};
inline constexpr Case script_load{"script", "load 10,000 lines"};
}  // namespace cases

inline constexpr int screen_rows = 25;
inline constexpr int screen_columns = 80;
inline constexpr int screen_cells = screen_rows * screen_columns;
inline constexpr int frame_cells = 2 * screen_columns + 2 * (screen_rows - 2);
inline constexpr int text_cells = 80;
inline constexpr int formatted_chars = 40;  // SHOWFORMAT's text; the rest is padding

// Calls one run of a script loop makes.
inline constexpr int loop_calls = 10000;

// Bright white on blue; ncurses draws with the equivalent colour pair.
inline constexpr std::uint8_t attribute = 0x1F;

// The sweep measures SAVESCR, BOX_ATTR and SHOWFORMAT on these many cells.
// Rectangles are strips sweep_columns wide from the top left, so the rows
// (and the work per row) grow with the cells; the tallest, 200 rows, runs
// past the displayed page but stays inside video memory. SHOWFORMAT writes
// one run of that many cells, half text and half padding.
inline constexpr std::array<int, 4> sweep_cells{10, 100, 1000, 2000};
inline constexpr int sweep_columns = 10;
inline constexpr int sweep_max_rows = sweep_cells.back() / sweep_columns;
inline constexpr std::string_view sweep_group = "sweep";
inline constexpr std::array<std::string_view, 3> swept_functions{"SAVESCR", "BOX_ATTR",
                                                                 "SHOWFORMAT"};

inline std::string sweep_name(std::string_view function, int cells,
                              std::string_view implementation) {
  return std::string(sweep_group) + '/' + std::string(function) + ' ' + std::to_string(cells) +
         '/' + std::string(implementation);
}

// The shape group measures SAVESCR, BOX_ATTR and BOX with fill on the same
// cells laid out as rectangles of these shapes from the top left: the
// time must follow the cells, whatever the rows.
struct Shape {
  int rows;
  int columns;
};
inline constexpr std::array<Shape, 3> shapes{Shape{25, 80}, Shape{100, 20}, Shape{200, 10}};
inline constexpr std::string_view shape_group = "shape";
// Every shape has the whole screen's cells, and plain memory (as tall as
// the sweep's tallest strip) holds the tallest.
static_assert(std::ranges::all_of(shapes, [](Shape s) {
  return s.rows <= sweep_max_rows && s.rows * s.columns == screen_cells;
}));

inline std::string shape_name(std::string_view function, Shape shape,
                              std::string_view implementation) {
  return std::string(shape_group) + '/' + std::string(function) + ' ' + std::to_string(shape.rows) +
         'x' + std::to_string(shape.columns) + '/' + std::string(implementation);
}

// Printable text of `length` characters, the same for every implementation.
inline std::string sample_text(int length) {
  static constexpr std::string_view line =
      "Rex, 4 y, labrador: vaccination due 12/03, owner J. Smith ";
  std::string text;
  while (static_cast<int>(text.size()) < length) text += line;
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace textvid::bench
