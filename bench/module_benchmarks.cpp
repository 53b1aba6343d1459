// The module's functions called as a script calls them, on the emulated PC.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "benchmarks.hpp"
#include "cases.hpp"

namespace textvid::bench {
namespace {

using binding::Value;

void add(const std::string& name, PreparedCall call, int cells) {
  benchmark::RegisterBenchmark(name.c_str(), [call = std::move(call), cells](benchmark::State& state) mutable {
    for (auto _ : state) call();
    state.counters["cells"] = cells;
  });
}

// Top, left, bottom, right of a rectangle `rows` by `columns` at the top
// left, as script numbers.
std::vector<Value> rectangle(int rows, int columns) { return {0, 0, rows - 1, columns - 1}; }

std::vector<Value> with(std::vector<Value> values, std::initializer_list<Value> more) {
  values.insert(values.end(), more);
  return values;
}

}  // namespace

void register_module_benchmarks(const EmulatedPc& pc) {
  const std::string module(module_implementation);
  const std::vector<Value> screen = rectangle(screen_rows, screen_columns);
  const std::string screen_buffer(2 * screen_cells, ' ');

  add(cases::show.name(module), pc.prepare("SHOW", {0, 0, sample_text(text_cells), attribute}),
      text_cells);
  add(cases::showformat.name(module),
      pc.prepare("SHOWFORMAT", {0, 0, sample_text(formatted_chars), text_cells, attribute}),
      text_cells);
  // A ninth frame byte fills the inside; without one the inside stays.
  add(cases::box_fill.name(module), pc.prepare("BOX", with(screen, {"+-+|+-+|#", attribute})),
      screen_cells);
  add(cases::box_frame.name(module), pc.prepare("BOX", with(screen, {"+-+|+-+|", attribute})),
      screen_cells);
  add(cases::box_attr.name(module), pc.prepare("BOX_ATTR", with(screen, {attribute})),
      screen_cells);
  add(cases::savescr.name(module), pc.prepare("SAVESCR", with(screen, {screen_buffer})),
      screen_cells);
  add(cases::restscr.name(module), pc.prepare("RESTSCR", with(screen, {screen_buffer})),
      screen_cells);
  add(cases::facescroll.name(module), pc.prepare("FACESCROLL", with(screen, {attribute, 1})),
      screen_cells);

  for (const int cells : sweep_cells) {
    const std::vector<Value> strip = rectangle(cells / sweep_columns, sweep_columns);
    const std::string buffer(2 * static_cast<std::size_t>(cells), ' ');
    add(sweep_name("SAVESCR", cells, module), pc.prepare("SAVESCR", with(strip, {buffer})), cells);
    add(sweep_name("BOX_ATTR", cells, module), pc.prepare("BOX_ATTR", with(strip, {attribute})),
        cells);
    add(sweep_name("SHOWFORMAT", cells, module),
        pc.prepare("SHOWFORMAT", {0, 0, sample_text(cells / 2), cells, attribute}), cells);
  }
}

}  // namespace textvid::bench
