// textvid_bench: Google Benchmark's flags, plus
//   --results=FILE  append this run's measurements to FILE instead of
//                   printing the table
//   --table=FILE    run nothing; print the table of FILE's measurements
// The benchmarks' own report goes to standard error, the table to
// standard output. Exits with 1 when a benchmark failed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "benchmarks.hpp"
#include "bracket_benchmark.hpp"
#include "curses_screen.hpp"
#include "emulated_pc.hpp"
#include "measurement.hpp"
#include "table.hpp"

namespace {

struct Options {
  std::string results;
  std::string table;
};

// False when an argument is neither Google Benchmark's nor ours.
bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with("--results=")) {
      options.results = argument.substr(10);
    } else if (argument.starts_with("--table=")) {
      options.table = argument.substr(8);
    } else {
      std::fprintf(stderr, "%s: unrecognized argument %s\n", argv[0], argv[i]);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace textvid::bench;
  benchmark::Initialize(&argc, argv);
  Options options;
  if (!parse(argc, argv, options)) return 2;

  if (!options.table.empty()) {
    std::cout << render_table(read_measurements(options.table));
    return 0;
  }

  static const EmulatedPc pc;
  const CursesScreen curses;
  register_module_benchmarks(pc);
  register_memory_benchmarks();
  register_ncurses_benchmarks(curses);
  register_bracket_benchmark();
  register_direct_call_benchmarks();
  register_call_floor_benchmarks();
  register_call_path_benchmarks();
  register_script_benchmarks();
  register_crt_benchmarks();

  const int process_run =
      options.results.empty() ? 1 : next_process_run(read_measurements(options.results));
  MeasurementCollector collector(process_run);
  collector.SetOutputStream(&std::cerr);
  collector.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  if (options.results.empty()) {
    std::cout << render_table(collector.measurements());
  } else {
    append_measurements(options.results, collector.measurements());
  }
  for (const Measurement& m : collector.measurements()) {
    if (std::isnan(m.ns_per_op)) return 1;
  }
  return 0;
}
