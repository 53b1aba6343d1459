// The runtime's screen functions against the module's functions that
// write the same cells, both called from a Clipper program's loop on the
// EmulatedPc's machine: the loop costs both the same, so the difference
// is the functions'. Times are per call.
#include <benchmark/benchmark.h>

#include <string>

#include "benchmarks.hpp"
#include "cases.hpp"
#include "compiler/compile_error.hpp"
#include "program/program.hpp"
#include "script_host.hpp"
#include "script_programs.hpp"

namespace textvid::bench {
namespace {

constexpr int crt_passes = 100'000;

// A loop of `passes` runs of `body`, after `setup`.
std::string loop(std::string_view setup, std::string_view body) {
  return std::string(setup) + "\nFOR i := 1 TO " + std::to_string(crt_passes) + "\n  " +
         std::string(body) + "\nNEXT\n";
}

void add(const Case& benchmark_case, std::string_view implementation, std::string source) {
  benchmark::RegisterBenchmark(
      benchmark_case.name(implementation).c_str(),
      [source = std::move(source), label = benchmark_case.label](benchmark::State& state) {
        SilentConsole console;
        try {
          const codegen::Source files[] = {{"crt.prg", source}};
          const program::Program loaded = program::load_program(files);
          for (auto _ : state) program::run_program(loaded, console);
        } catch (const compiler::CompileError& error) {
          fail(label, error.what());
        } catch (const program::RunError& error) {
          fail(label, error.what());
        }
        state.counters["calls"] = crt_passes;
      });
}

}  // namespace

void register_crt_benchmarks() {
  const std::string text = "LOCAL i, t := REPLICATE(\"abcdefghij\", 8)";
  add(cases::crt_say, runtime_implementation, loop(text, "@ 0, 0 SAY t"));
  add(cases::crt_say, module_implementation, loop(text, "SHOW(0, 0, t, 7)"));
  const std::string screen = "LOCAL i, s := REPLICATE(\"a\" + CHR(7), 2000)";
  add(cases::crt_restore, runtime_implementation, loop(screen, "RESTSCREEN(0, 0, 24, 79, s)"));
  add(cases::crt_restore, module_implementation, loop(screen, "RESTSCR(0, 0, 24, 79, s)"));
}

}  // namespace textvid::bench
