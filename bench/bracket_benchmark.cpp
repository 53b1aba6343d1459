// Kept apart from the machine's header on purpose: a file that sees the
// machine's final guest class lets the compiler devirtualize the guest
// face's entries speculatively, which the module's own files, seeing only
// the guest face, never can. This file sees what they see.
#include "bracket_benchmark.hpp"

#include <benchmark/benchmark.h>

#include "cases.hpp"
#include "mouse_cursor.hpp"

namespace textvid::bench {

void register_bracket_benchmark() {
  benchmark::RegisterBenchmark(cases::bracket.name(module_implementation).c_str(),
                               [](benchmark::State& state) {
                                 for (auto _ : state) input::MouseCursorHidden hidden;
                               });
}

}  // namespace textvid::bench
