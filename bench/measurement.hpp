// What one benchmark measured, as the table needs it: collected from a
// run, kept in a results file between bench/run's process runs.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace textvid::bench {

struct Measurement {
  std::string group;
  std::string label;           // the case
  std::string implementation;  // module or a baseline
  // CPU time per operation (per call, for a benchmark whose iteration
  // makes `calls` calls): the median over the repetitions, or the one
  // run's when there was only one. NaN when the benchmark failed.
  double ns_per_op = 0;
  double cells = 0;  // screen cells one operation writes or reads
  int repetitions = 1;
  int process_run = 0;  // the process run that measured it, counted from 1
  int order = 0;        // registration order within the process run
};

// Shows every run as the console reporter does and keeps the measurements.
class MeasurementCollector : public benchmark::ConsoleReporter {
 public:
  explicit MeasurementCollector(int process_run)
      : benchmark::ConsoleReporter(OO_None), process_run_(process_run) {}

  void ReportRuns(const std::vector<Run>& runs) override;

  const std::vector<Measurement>& measurements() const { return measurements_; }

 private:
  int process_run_;
  std::vector<Measurement> measurements_;
};

// A results file holds one tab-separated line per measurement.
void append_measurements(const std::string& path, const std::vector<Measurement>& measurements);
// Every measurement in the file, in order; the highest process run in it
// is next_process_run - 1 (0 for an empty or missing file).
std::vector<Measurement> read_measurements(const std::string& path);
int next_process_run(const std::vector<Measurement>& measurements);

}  // namespace textvid::bench
