// The one table bench/run prints: a row per module case with its time per
// operation, each baseline's time and the module's time over it, and the
// targets the row must meet.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cases.hpp"
#include "measurement.hpp"

namespace textvid::bench {

// A row meets its target when module / baseline <= max; a target with no
// baseline bounds the module's own time per operation, in ns. A missed
// target says which baseline alone misses it too: then no design doing
// the same work can meet it on this machine.
struct Target {
  Case row;
  std::string_view baseline;
  double max;
};

inline constexpr std::string_view own_time = "";

// Plain memory sets the pace: rectangles close to it, text runs and the
// frame (whose per-run work dominates its few cells) within small
// factors; ncurses far behind where memory allows it. The bracket every
// screen access makes costs no more than about two function calls (its
// row measures two direct calls doing the driver's work beside it); a
// call from textvid's script language costs no more than one from Lua;
// the interpreter's own loops, calls, string building, codeblocks, PRIVATE
// reads and loading stay within their factors of Lua's.
inline constexpr Target targets[] = {
    {cases::show, memory_implementation, 3.0},
    {cases::show, ncurses_implementation, 0.033},
    {cases::showformat, memory_implementation, 3.0},
    {cases::showformat, ncurses_implementation, 0.033},
    {cases::box_fill, memory_implementation, 1.5},
    {cases::box_fill, ncurses_implementation, 0.2},
    {cases::box_frame, memory_implementation, 8.0},
    {cases::box_frame, ncurses_implementation, 1.0},
    {cases::box_attr, memory_implementation, 1.3},
    {cases::box_attr, ncurses_implementation, 0.033},
    {cases::savescr, memory_implementation, 1.3},
    {cases::savescr, ncurses_implementation, 0.033},
    {cases::restscr, memory_implementation, 1.3},
    {cases::restscr, ncurses_implementation, 0.033},
    {cases::facescroll, memory_implementation, 1.3},
    {cases::facescroll, ncurses_implementation, 0.5},
    {cases::bracket, own_time, 3.0},
    {cases::script_loop, lua_implementation, 1.0},
    {cases::script_numeric, lua_implementation, 1.3},
    {cases::script_calls, lua_implementation, 1.5},
    {cases::script_strings, lua_implementation, 1.0},
    {cases::script_blocks, lua_implementation, 1.5},
    {cases::script_private, lua_implementation, 2.0},
    {cases::script_load, lua_implementation, 1.5},
};

// Each function of the shape group: its slowest shape within this factor
// of its fastest.
inline constexpr double max_shape_spread = 2.0;
// Each swept function's time stays a line in its cells: the fit explains
// at least this share of the variance.
inline constexpr double min_sweep_r_squared = 0.99;

// A Markdown table, then each shaped function's slowest shape over its
// fastest and a linear fit of each swept function's time against its
// cells, each judged. A ratio, a spread or a fit is only ever taken
// within one process run; where a case was measured in several, each
// figure is the median of what the runs gave.
std::string render_table(const std::vector<Measurement>& measurements);

}  // namespace textvid::bench
