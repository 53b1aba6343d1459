// The floor of a call as a script makes it: native functions registered,
// prepared and called as SHOW, SHOWFORMAT and FACESCROLL are, fetching the
// same arguments through the binding, that then only do the memory
// baseline's stores into plain memory. They skip all the module does
// besides: no search for a NUL in the text, no video memory window, no
// cursor bracket, no clipping, no emulated BIOS. Over memory this row is
// the cost of a call and its argument fetches; the module over it is the
// cost of the function's own work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "benchmarks.hpp"
#include "binding/call.hpp"
#include "binding/name_table.hpp"
#include "cases.hpp"
#include "plain_cells.hpp"
#include "prepared_call.hpp"

namespace textvid::bench {
namespace {

using binding::arg_int;

// A 16-bit offset's worth of cells, and room past the last for the
// longest text a case writes.
constexpr std::size_t longest_text = text_cells;
std::array<PlainCell, 0x10000 + longest_text> plain_memory;

std::string_view text_arg(int position) {
  const std::span<const char> bytes = binding::arg_text_bytes(position);
  return {bytes.data(), std::min(bytes.size(), longest_text)};
}

PlainCell* cell_at(std::int16_t row, std::int16_t column) {
  return &plain_memory[static_cast<std::uint16_t>(row * screen_columns + column)];
}

void show_floor() {
  const std::int16_t row = arg_int(1), column = arg_int(2), colour = arg_int(4);
  const std::string_view text = text_arg(3);
  write_plain_text(cell_at(row, column), text, static_cast<int>(text.size()),
                   static_cast<std::uint8_t>(colour));
}

void show_format_floor() {
  const std::int16_t row = arg_int(1), column = arg_int(2), width = arg_int(4), colour = arg_int(5);
  const std::string_view text = text_arg(3);
  write_plain_text(cell_at(row, column), text,
                   std::min(static_cast<int>(width), static_cast<int>(longest_text)),
                   static_cast<std::uint8_t>(colour));
}

// FACESCROLL's floor: the window's rows moved up by the line count with
// one memmove, as the memory baseline moves the screen's, and the vacated
// row blanked as memory blanks it, a screen's width; only the addresses
// come from the arguments. (A width from the arguments made the blank row
// a loop of one store an iteration, which cost the floor some 8 ns.)
void scroll_floor() {
  const auto [top, left, bottom, right, colour, lines] = binding::arg_ints<1, 2, 3, 4, 5, 6>();
  const int moved = bottom - top + 1 - lines;
  PlainCell* const first = cell_at(top, left);
  std::memmove(first, first + lines * screen_columns,
               sizeof(PlainCell) * static_cast<std::size_t>(moved * screen_columns));
  std::fill_n(first + moved * screen_columns, screen_columns,
              plain_cell(' ', static_cast<std::uint8_t>(colour)));
}

void add(const binding::NameTable& names, const Case& row, std::string_view name,
         std::vector<binding::Value> arguments, int cells) {
  auto measure = [call = PreparedCall(names, name, std::move(arguments)),
                  cells](benchmark::State& state) mutable {
    for (auto _ : state) {
      call();
      benchmark::ClobberMemory();
    }
    state.counters["cells"] = cells;
  };
  benchmark::RegisterBenchmark(row.name(call_floor_implementation).c_str(), std::move(measure));
}

}  // namespace

void register_call_floor_benchmarks() {
  static binding::NameTable names;
  names.add("SHOW", show_floor);
  names.add("SHOWFORMAT", show_format_floor);
  names.add("FACESCROLL", scroll_floor);
  using binding::Value;
  add(names, cases::show, "SHOW",
      {Value(0), Value(0), Value(sample_text(text_cells)), Value(attribute)}, text_cells);
  add(names, cases::showformat, "SHOWFORMAT",
      {Value(0), Value(0), Value(sample_text(formatted_chars)), Value(text_cells),
       Value(attribute)},
      text_cells);
  add(names, cases::facescroll, "FACESCROLL",
      {Value(0), Value(0), Value(screen_rows - 1), Value(screen_columns - 1), Value(attribute),
       Value(1)},
      screen_cells);
}

}  // namespace textvid::bench
