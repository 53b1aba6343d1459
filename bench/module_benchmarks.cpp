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
  auto measure = [call = std::move(call), cells](benchmark::State& state) mutable {
    for (auto _ : state) call();
    state.counters["cells"] = cells;
  };
  benchmark::RegisterBenchmark(name.c_str(), std::move(measure));
}

// Script values of the numbers and strings given.
template <class... Literals>
std::vector<Value> values(const Literals&... literals) {
  return {Value(literals)...};
}

// Top, left, bottom, right of a rectangle `rows` by `columns` at the top
// left, as script numbers.
std::vector<Value> rectangle(int rows, int columns) { return values(0, 0, rows - 1, columns - 1); }

std::vector<Value> with(std::vector<Value> first, const std::vector<Value>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

}  // namespace

void register_module_benchmarks(const EmulatedPc& pc) {
  const std::string module(module_implementation);
  const std::vector<Value> screen = rectangle(screen_rows, screen_columns);
  const std::string screen_buffer(2 * screen_cells, ' ');

  add(cases::show.name(module),
      pc.prepare("SHOW", values(0, 0, sample_text(text_cells), attribute)), text_cells);
  add(cases::showformat.name(module),
      pc.prepare("SHOWFORMAT", values(0, 0, sample_text(formatted_chars), text_cells, attribute)),
      text_cells);
  // A ninth frame byte fills the inside; without one the inside stays.
  add(cases::box_fill.name(module), pc.prepare("BOX", with(screen, values("+-+|+-+|#", attribute))),
      screen_cells);
  add(cases::box_frame.name(module), pc.prepare("BOX", with(screen, values("+-+|+-+|", attribute))),
      frame_cells);
  add(cases::box_attr.name(module), pc.prepare("BOX_ATTR", with(screen, values(attribute))),
      screen_cells);
  add(cases::savescr.name(module), pc.prepare("SAVESCR", with(screen, values(screen_buffer))),
      screen_cells);
  add(cases::restscr.name(module), pc.prepare("RESTSCR", with(screen, values(screen_buffer))),
      screen_cells);
  add(cases::facescroll.name(module), pc.prepare("FACESCROLL", with(screen, values(attribute, 1))),
      screen_cells);

  for (const Shape shape : shapes) {
    const std::vector<Value> area = rectangle(shape.rows, shape.columns);
    add(shape_name("SAVESCR", shape, module),
        pc.prepare("SAVESCR", with(area, values(screen_buffer))), screen_cells);
    add(shape_name("BOX_ATTR", shape, module),
        pc.prepare("BOX_ATTR", with(area, values(attribute))), screen_cells);
    add(shape_name("BOX with fill", shape, module),
        pc.prepare("BOX", with(area, values("+-+|+-+|#", attribute))), screen_cells);
  }

  for (const int cells : sweep_cells) {
    const std::vector<Value> strip = rectangle(cells / sweep_columns, sweep_columns);
    const std::string buffer(2 * static_cast<std::size_t>(cells), ' ');
    add(sweep_name("SAVESCR", cells, module), pc.prepare("SAVESCR", with(strip, values(buffer))),
        cells);
    add(sweep_name("BOX_ATTR", cells, module),
        pc.prepare("BOX_ATTR", with(strip, values(attribute))), cells);
    add(sweep_name("SHOWFORMAT", cells, module),
        pc.prepare("SHOWFORMAT", values(0, 0, sample_text(cells / 2), cells, attribute)), cells);
  }
}

}  // namespace textvid::bench
