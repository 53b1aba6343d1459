// The cells of video memory each of the module's functions may visit,
// from its arguments: charged to the run's work budget before the call, so
// that a step limit bounds the time a script spends in the module as it
// bounds its statements. One entry per function, in the module's order,
// which the compiler checks by name.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "binding/call.hpp"
#include "module/functions.hpp"
#include "platform/screen_geometry.hpp"
#include "platform/video_memory.hpp"
#include "program/binding_native.hpp"
#include "vm/native.hpp"

namespace textvid::program {

namespace module_work {

// An argument as the module takes it: a 16-bit integer, 0 for a non-number.
inline std::int32_t int_at(const vm::Args& args, std::uint32_t index) {
  return args[index].is_number() ? binding::to_int16(args[index].number()) : 0;
}
inline std::uint64_t text_at(const vm::Args& args, std::uint32_t index) {
  return args[index].is_string() ? args[index].text().size() : 0;
}
// How many of first..last (inclusive) there are.
inline std::uint64_t span(const vm::Args& args, std::uint32_t first, std::uint32_t last) {
  const std::int32_t from = int_at(args, first), to = int_at(args, last);
  return from <= to ? static_cast<std::uint64_t>(to - from + 1) : 0;
}
// Video memory holds no more cells than this; a rectangle's rows are
// still each visited, up to where its address wraps.
inline constexpr std::uint64_t window_cells = platform::VideoMemory::window_size / 2;
inline constexpr std::uint64_t most_rows = 2048;
inline std::uint64_t rectangle(const vm::Args& args) {
  const std::uint64_t rows = span(args, 0, 2);
  return std::min(rows, most_rows) + std::min(rows * span(args, 1, 3), window_cells);
}

struct Entry {
  std::string_view name;
  CellsVisited cells;
};

inline constexpr std::array entries = {
    Entry{"SHOW", [](const vm::Args& a) { return text_at(a, 2); }},
    Entry{"SHOWFORMAT",
          [](const vm::Args& a) {
            return text_at(a, 2) + static_cast<std::uint64_t>(std::max(int_at(a, 3), 0));
          }},
    // Every row gets a run of up to 80 cells and its two sides.
    Entry{"BOX",
          [](const vm::Args& a) {
            return std::max<std::uint64_t>(span(a, 0, 2), 2) * (platform::screen_columns + 2);
          }},
    Entry{"BOX_ATTR", rectangle},
    // The buffer bounds the copy.
    Entry{"SAVESCR", [](const vm::Args& a) { return rectangle(a) + text_at(a, 4); }},
    Entry{"RESTSCR", [](const vm::Args& a) { return rectangle(a) + text_at(a, 4); }},
    Entry{"FACESCROLL", [](const vm::Args&) { return std::uint64_t{platform::screen_cells}; }},
    Entry{"MOUSEFACE", [](const vm::Args&) { return std::uint64_t{0}; }},
    Entry{"MOUSESHOW", [](const vm::Args&) { return std::uint64_t{0}; }},
    Entry{"MOUSEHIDE", [](const vm::Args&) { return std::uint64_t{0}; }},
    Entry{"MOUSEKEY", [](const vm::Args&) { return std::uint64_t{0}; }},
    Entry{"ALTKEY", [](const vm::Args&) { return std::uint64_t{0}; }},
};

consteval bool in_the_module_order() {
  if (entries.size() != module::functions.size()) return false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].name != std::string_view(module::functions[i].name)) return false;
  }
  return true;
}
static_assert(in_the_module_order(),
              "one entry per module function, in module/functions.hpp's order");

}  // namespace module_work
}  // namespace textvid::program
