// The one table bench/run prints: a row per module case with its time per
// operation, each baseline's time and the module's time over it, and the
// targets the row must meet.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "measurement.hpp"

namespace textvid::bench {

// A row of `group` meets the target when module / baseline <= max_ratio.
struct Target {
  std::string_view group;
  std::string_view baseline;
  double max_ratio;
};

// Full-screen operations within 3x of plain memory and at least 10x
// faster than ncurses; a call from textvid's script language within 2x of
// one from Lua.
inline constexpr Target targets[] = {
    {"full", "memory", 3.0},
    {"full", "ncurses", 0.1},
    {"call", "lua", 2.0},
};

// A Markdown table, then a linear fit of each swept function's time
// against its cells. A ratio is given only between measurements of the
// same process run.
std::string render_table(const std::vector<Measurement>& measurements);

}  // namespace textvid::bench
