#include "measurement.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace textvid::bench {

void MeasurementCollector::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    const bool only_run = run.run_type == Run::RT_Iteration && run.repetitions == 1;
    if (!median && !only_run && !run.error_occurred) continue;

    // Names are "group/case/implementation"; the case may hold no '/'.
    const std::string& name = run.run_name.function_name;
    const std::size_t first = name.find('/');
    const std::size_t last = name.rfind('/');
    if (first == std::string::npos || first == last) continue;

    Measurement m;
    m.group = name.substr(0, first);
    m.label = name.substr(first + 1, last - first - 1);
    m.implementation = name.substr(last + 1);
    // A benchmark that makes many calls an iteration counts them.
    auto counter = [&](const char* counter_name, double otherwise) {
      const auto found = run.counters.find(counter_name);
      return found != run.counters.end() ? found->second.value : otherwise;
    };
    m.ns_per_op = run.error_occurred ? std::numeric_limits<double>::quiet_NaN()
                                     : run.GetAdjustedCPUTime() / counter("calls", 1);
    m.cells = counter("cells", 0);
    m.repetitions = static_cast<int>(run.repetitions);
    m.process_run = process_run_;
    m.order = static_cast<int>(run.family_index);
    measurements_.push_back(m);
  }
  ConsoleReporter::ReportRuns(runs);
}

void append_measurements(const std::string& path, const std::vector<Measurement>& measurements) {
  std::ofstream file(path, std::ios::app);
  file.precision(std::numeric_limits<double>::max_digits10);
  for (const Measurement& m : measurements) {
    file << m.group << '\t' << m.label << '\t' << m.implementation << '\t' << m.ns_per_op << '\t'
         << m.cells << '\t' << m.repetitions << '\t' << m.process_run << '\t' << m.order << '\n';
  }
}

std::vector<Measurement> read_measurements(const std::string& path) {
  std::vector<Measurement> measurements;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    Measurement m;
    std::string ns;
    std::getline(fields, m.group, '\t');
    std::getline(fields, m.label, '\t');
    std::getline(fields, m.implementation, '\t');
    std::getline(fields, ns, '\t');
    fields >> m.cells >> m.repetitions >> m.process_run >> m.order;
    if (!fields) continue;
    // Streams write NaN as "nan" but do not read it back.
    m.ns_per_op = ns == "nan" ? std::numeric_limits<double>::quiet_NaN() : std::stod(ns);
    measurements.push_back(m);
  }
  return measurements;
}

int next_process_run(const std::vector<Measurement>& measurements) {
  int highest = 0;
  for (const Measurement& m : measurements) highest = std::max(highest, m.process_run);
  return highest + 1;
}

}  // namespace textvid::bench
