// The one table bench/run prints: a row per module case with its time per
// operation, each baseline's time and the module's time over it, and the
// targets the row must meet.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "measurement.hpp"

namespace textvid::bench {

// A row of `group` (only the case `label`, when one is given) meets the
// target when module / baseline <= max_ratio.
struct Target {
  std::string_view group;
  std::string_view baseline;
  double max_ratio;
  std::string_view label = {};
};

// Full-screen operations within 3x of plain memory and at least 10x
// faster than ncurses; a call from textvid's script language within 2x of
// one from Lua; the interpreter's own loops, calls, string building and
// loading within their factors of Lua's.
inline constexpr Target targets[] = {
    {"full", "memory", 3.0},
    {"full", "ncurses", 0.1},
    {"call", "lua", 2.0},
    {"script", "lua", 2.5, "numeric loop"},
    {"script", "lua", 3.0, "user function calls"},
    {"script", "lua", 1.0, "string building"},
    {"script", "lua", 2.0, "load 10,000 lines"},
};

// A Markdown table, then a linear fit of each swept function's time
// against its cells. A ratio is given only between measurements of the
// same process run.
std::string render_table(const std::vector<Measurement>& measurements);

}  // namespace textvid::bench
