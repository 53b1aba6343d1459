// The floor of a cursor bracket made of real calls: two direct calls, kept
// out of line, doing the mouse driver's untraced work for INT 33h
// functions 2 and 1. The module's bracket reaches the emulated driver
// through the PC's guest face, whose entries are virtual.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "benchmarks.hpp"
#include "cases.hpp"

namespace textvid::bench {
namespace {

struct Driver {
  const void* trace_sink = nullptr;  // none attached: nothing is formatted
  bool installed = true;
  std::int64_t hide_counter = -1;
};

[[gnu::noinline]] void hide_cursor(Driver& driver) {
  if (driver.trace_sink != nullptr) benchmark::DoNotOptimize(driver.trace_sink);
  if (driver.installed) --driver.hide_counter;
}

[[gnu::noinline]] void show_cursor(Driver& driver) {
  if (driver.trace_sink != nullptr) benchmark::DoNotOptimize(driver.trace_sink);
  if (driver.installed && driver.hide_counter < 0) ++driver.hide_counter;
}

}  // namespace

void register_direct_call_benchmarks() {
  benchmark::RegisterBenchmark(cases::bracket.name(direct_call_implementation).c_str(),
                               [](benchmark::State& state) {
                                 Driver driver;
                                 benchmark::DoNotOptimize(driver);  // unknown to the calls
                                 for (auto _ : state) {
                                   hide_cursor(driver);
                                   show_cursor(driver);
                                 }
                                 benchmark::DoNotOptimize(driver);
                               });
}

}  // namespace textvid::bench
