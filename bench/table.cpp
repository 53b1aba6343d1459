#include "table.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "cases.hpp"

namespace textvid::bench {
namespace {

std::string format(const char* pattern, double value) {
  char text[32];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// Three significant figures or more, no exponent.
std::string figure(double value) {
  if (std::isnan(value)) return "failed";
  if (value >= 100) return format("%.0f", value);
  if (value >= 10) return format("%.1f", value);
  if (value >= 1) return format("%.2f", value);
  return format("%.3f", value);
}

std::string row(const std::vector<std::string>& cells) {
  std::string text = "|";
  for (const std::string& cell : cells) text += ' ' + cell + " |";
  return text + '\n';
}

// The middle value, or the mean of the two middle ones; NaN for none or
// when any is NaN (a benchmark failed in some process run).
double median(std::vector<double> values) {
  if (values.empty()) return NAN;
  if (std::any_of(values.begin(), values.end(), [](double v) { return std::isnan(v); })) {
    return NAN;
  }
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

using Key = std::pair<std::string, std::string>;  // group, case
// One implementation's measurements of one case, by process run.
using Runs = std::map<int, const Measurement*>;

struct Layout {
  std::vector<Key> cases;              // module cases, as first measured
  std::vector<std::string> baselines;  // other implementations, likewise
  std::map<std::pair<Key, std::string>, Runs> by_implementation;

  // Null when `implementation` never measured `key`.
  const Runs* runs(const Key& key, std::string_view implementation) const {
    const auto found = by_implementation.find({key, std::string(implementation)});
    return found != by_implementation.end() ? &found->second : nullptr;
  }
};

// Rows and columns in the order the benchmarks were registered in, groups
// in the order they were run; random interleaving measured them in any.
Layout lay_out(const std::vector<Measurement>& measurements) {
  std::vector<const Measurement*> sorted;
  for (const Measurement& m : measurements) sorted.push_back(&m);
  std::stable_sort(sorted.begin(), sorted.end(), [](const Measurement* a, const Measurement* b) {
    return std::pair{a->process_run, a->order} < std::pair{b->process_run, b->order};
  });
  Layout layout;
  for (const Measurement* measurement : sorted) {
    const Measurement& m = *measurement;
    const Key key{m.group, m.label};
    Runs& runs = layout.by_implementation[{key, m.implementation}];
    const bool first = runs.empty();
    runs.emplace(m.process_run, &m);
    if (!first) continue;
    if (m.implementation == module_implementation) {
      layout.cases.push_back(key);
    } else if (std::find(layout.baselines.begin(), layout.baselines.end(), m.implementation) ==
               layout.baselines.end()) {
      layout.baselines.push_back(m.implementation);
    }
  }
  return layout;
}

// The median over the process runs of one implementation's time.
double median_time(const Runs& runs) {
  std::vector<double> times;
  for (const auto& [run, m] : runs) times.push_back(m->ns_per_op);
  return median(times);
}

// `of` / `over` in each process run that measured both, and the median of
// those ratios: a ratio is only ever taken within one process run. NaN
// when no run measured both, or either failed.
double ratio(const Runs& of, const Runs* over) {
  if (over == nullptr) return NAN;
  std::vector<double> ratios;
  for (const auto& [run, m] : of) {
    const auto found = over->find(run);
    if (found != over->end()) ratios.push_back(m->ns_per_op / found->second->ns_per_op);
  }
  return median(ratios);
}

bool shares_a_run(const Runs& a, const Runs& b) {
  return std::any_of(a.begin(), a.end(),
                     [&](const auto& entry) { return b.contains(entry.first); });
}

// The group's targets, and "met", which are missed, or which could not be
// judged (a baseline missing, failed or from other runs). A missed target
// that plain memory misses as well is beyond any implementation on this
// machine; the result says so, with memory's own ratio.
std::pair<std::string, std::string> judge(const Layout& layout, const Key& key,
                                          const Runs& module) {
  std::string wanted, missed, unmeasured;
  auto add = [](std::string& list, const std::string& item) {
    list += (list.empty() ? "" : ", ") + item;
  };
  const double module_time = median_time(module);
  for (const Target& target : targets) {
    if (target.row.group != key.first || target.row.label != key.second) continue;
    if (target.baseline == own_time) {
      add(wanted, "≤ " + figure(target.max) + " ns");
      if (std::isnan(module_time)) {
        add(unmeasured, "module");
        continue;
      }
      if (module_time <= target.max) continue;
      // A baseline of the row that takes longer by itself bounds any design.
      std::string miss = "time";
      for (const std::string& baseline : layout.baselines) {
        const Runs* other = layout.runs(key, baseline);
        if (other != nullptr && shares_a_run(module, *other) && median_time(*other) > target.max) {
          miss += ": " + baseline + " alone " + figure(median_time(*other)) + " ns";
        }
      }
      add(missed, miss);
      continue;
    }
    const std::string baseline(target.baseline);
    add(wanted, "÷" + baseline + " ≤ " + figure(target.max));
    const double r = ratio(module, layout.runs(key, baseline));
    if (std::isnan(r)) {
      add(unmeasured, baseline);
      continue;
    }
    if (r <= target.max) continue;
    std::string miss = baseline;
    const Runs* memory = layout.runs(key, memory_implementation);
    if (memory != nullptr && baseline != memory_implementation) {
      const double limit = ratio(*memory, layout.runs(key, baseline));
      if (limit > target.max) miss += ": memory alone " + figure(limit);
    }
    add(missed, miss);
  }
  if (wanted.empty()) return {"", ""};
  if (!missed.empty()) return {wanted, "**not met** (" + missed + ")"};
  if (!unmeasured.empty()) return {wanted, "not measured (" + unmeasured + ")"};
  return {wanted, "met"};
}

std::string verdict(bool met) { return met ? "met" : "**not met**"; }

// One implementation's rows of some cases, each process run's apart: the
// runs in which it measured every one of them, none failing.
std::vector<std::vector<const Measurement*>> rows_by_run(const Layout& layout,
                                                         const std::vector<Key>& keys,
                                                         std::string_view implementation) {
  std::map<int, std::vector<const Measurement*>> by_run;
  for (const Key& key : keys) {
    const Runs* runs = layout.runs(key, implementation);
    if (runs == nullptr) return {};
    for (const auto& [run, m] : *runs) {
      if (!std::isnan(m->ns_per_op)) by_run[run].push_back(m);
    }
  }
  std::vector<std::vector<const Measurement*>> complete;
  for (auto& [run, rows] : by_run) {
    if (rows.size() == keys.size()) complete.push_back(std::move(rows));
  }
  return complete;
}

// Slowest over fastest of one process run's rows.
std::pair<const Measurement*, double> slowest_over_fastest(
    const std::vector<const Measurement*>& rows) {
  const auto [fastest, slowest] = std::minmax_element(
      rows.begin(), rows.end(),
      [](const Measurement* a, const Measurement* b) { return a->ns_per_op < b->ns_per_op; });
  return {*slowest, (*slowest)->ns_per_op / (*fastest)->ns_per_op};
}

// The median over the process runs of one function's slowest shape over
// its fastest, the module's, and plain memory's on the same shapes when
// the target is missed: a spread memory has too is beyond any
// implementation that writes the same cells.
std::string spread_line(const Layout& layout, const std::string& function,
                        const std::vector<Key>& shapes) {
  const auto module_runs = rows_by_run(layout, shapes, module_implementation);
  if (module_runs.empty()) return "";
  std::vector<std::pair<double, const Measurement*>> spreads;
  for (const auto& rows : module_runs) {
    const auto [slowest, spread] = slowest_over_fastest(rows);
    spreads.emplace_back(spread, slowest);
  }
  std::sort(spreads.begin(), spreads.end());
  std::vector<double> values;
  for (const auto& [spread, slowest] : spreads) values.push_back(spread);
  const double spread = median(values);
  // The slowest shape of the median run (the later of two middle ones).
  const Measurement* slowest = spreads[spreads.size() / 2].second;
  std::string line = "- " + function + ": " + figure(spread) + ", slowest " +
                     slowest->label.substr(slowest->label.rfind(' ') + 1) + " (target ≤ " +
                     figure(max_shape_spread) + ": " + verdict(spread <= max_shape_spread);
  if (spread > max_shape_spread) {
    std::vector<double> memory;
    for (const auto& rows : rows_by_run(layout, shapes, memory_implementation)) {
      memory.push_back(slowest_over_fastest(rows).second);
    }
    if (!memory.empty()) line += ", memory alone " + figure(median(memory));
  }
  return line + ")\n";
}

// Least squares ns = fixed + per_cell * cells over one process run's rows,
// and r², the share of the time's variance the line explains.
struct Fit {
  double fixed, per_cell, r_squared;
};
Fit fit(const std::vector<const Measurement*>& points) {
  const double n = static_cast<double>(points.size());
  double sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0;
  for (const Measurement* p : points) {
    sx += p->cells;
    sy += p->ns_per_op;
    sxx += p->cells * p->cells;
    sxy += p->cells * p->ns_per_op;
    syy += p->ns_per_op * p->ns_per_op;
  }
  const double covariance = n * sxy - sx * sy;
  const double per_cell = covariance / (n * sxx - sx * sx);
  return {(sy - per_cell * sx) / n, per_cell,
          covariance * covariance / ((n * sxx - sx * sx) * (n * syy - sy * sy))};
}

// Each figure of the line: its median over the process runs.
Fit median_fit(const std::vector<std::vector<const Measurement*>>& runs) {
  std::vector<double> fixed, per_cell, r_squared;
  for (const auto& points : runs) {
    const Fit line = fit(points);
    fixed.push_back(line.fixed);
    per_cell.push_back(line.per_cell);
    r_squared.push_back(line.r_squared);
  }
  return {median(fixed), median(per_cell), median(r_squared)};
}

// One swept function's line through its module rows, and plain memory's
// r² when the target is missed: a curve memory has too is beyond any
// implementation that writes the same cells.
std::string fit_line(const Layout& layout, const std::string& function,
                     const std::vector<Key>& points) {
  const auto module_runs = rows_by_run(layout, points, module_implementation);
  if (module_runs.empty()) return "";
  const Fit module = median_fit(module_runs);
  const bool met = module.r_squared >= min_sweep_r_squared;
  std::string line = "- " + function + ": " + figure(module.fixed) + " ns + " +
                     figure(module.per_cell) +
                     " ns per cell, r² = " + format("%.4f", module.r_squared) + " (target ≥ " +
                     format("%.2f", min_sweep_r_squared) + ": " + verdict(met);
  const auto memory_runs = rows_by_run(layout, points, memory_implementation);
  if (!met && !memory_runs.empty()) {
    line += ", memory alone r² = " + format("%.4f", median_fit(memory_runs).r_squared);
  }
  return line + ")\n";
}

// What each figure is the median of.
std::string method(const std::vector<Measurement>& measurements, std::size_t process_runs) {
  int fewest = 0, most = 0;
  for (const Measurement& m : measurements) {
    fewest = fewest == 0 ? m.repetitions : std::min(fewest, m.repetitions);
    most = std::max(most, m.repetitions);
  }
  if (most <= 1) return "one run of each, too short to mean anything";
  const std::string repetitions =
      "the median of " +
      (fewest == most ? std::to_string(most)
                      : std::to_string(fewest) + " to " + std::to_string(most)) +
      " repetitions run in random order";
  if (process_runs <= 1) return repetitions;
  return "in each of " + std::to_string(process_runs) + " process runs " + repetitions +
         ", and each figure the median over those runs";
}

}  // namespace

std::string render_table(const std::vector<Measurement>& measurements) {
  const Layout layout = lay_out(measurements);
  std::size_t process_runs = 0;
  for (const Key& key : layout.cases) {
    process_runs = std::max(process_runs, layout.runs(key, module_implementation)->size());
  }
  std::string text = "CPU time per operation in ns, " + method(measurements, process_runs) +
                     "; ÷x is the module's time over x's, both measured in the same process "
                     "run.\n\n";
  std::vector<std::string> header{"group", "case", "cells", "module", "ns/cell"};
  for (const std::string& baseline : layout.baselines) {
    header.push_back(baseline);
    header.push_back("÷" + baseline);
  }
  header.insert(header.end(), {"target", "result"});
  text += row(header);
  text += row(std::vector<std::string>(header.size(), "---"));

  // function -> its cases in the group
  std::map<std::string, std::vector<Key>> shaped, swept;
  for (const Key& key : layout.cases) {
    const Runs& module = *layout.runs(key, module_implementation);
    const double module_time = median_time(module);
    const double cells = module.begin()->second->cells;
    std::vector<std::string> cells_row{key.first, key.second, format("%.0f", cells),
                                       figure(module_time),
                                       cells > 0 ? figure(module_time / cells) : ""};
    for (const std::string& baseline : layout.baselines) {
      const Runs* other = layout.runs(key, baseline);
      cells_row.push_back(other != nullptr ? figure(median_time(*other)) : "");
      cells_row.push_back(other == nullptr                ? ""
                          : !shares_a_run(module, *other) ? "other run"
                                                          : figure(ratio(module, other)));
    }
    const auto [wanted, result] = judge(layout, key, module);
    cells_row.push_back(wanted);
    cells_row.push_back(result);
    text += row(cells_row);
    const std::string function = key.second.substr(0, key.second.rfind(' '));
    if (key.first == shape_group) shaped[function].push_back(key);
    if (key.first == sweep_group) swept[function].push_back(key);
  }

  if (!shaped.empty()) text += "\nShapes of the same cells, slowest over fastest:\n\n";
  for (const auto& [function, shapes] : shaped) {
    if (shapes.size() >= 2) text += spread_line(layout, function, shapes);
  }

  if (!swept.empty()) text += "\nSweep, module time against cells:\n\n";
  for (const auto& [function, points] : swept) {
    if (points.size() >= 2) text += fit_line(layout, function, points);
  }
  return text;
}

}  // namespace textvid::bench
