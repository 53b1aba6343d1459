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

using Key = std::pair<std::string, std::string>;  // group, case

struct Layout {
  std::vector<Key> cases;              // module cases, as first measured
  std::vector<std::string> baselines;  // other implementations, likewise
  std::map<std::pair<Key, std::string>, const Measurement*> by_implementation;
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
    if (!layout.by_implementation.emplace(std::pair{key, m.implementation}, &m).second) continue;
    if (m.implementation == module_implementation) {
      layout.cases.push_back(key);
    } else if (std::find(layout.baselines.begin(), layout.baselines.end(), m.implementation) ==
               layout.baselines.end()) {
      layout.baselines.push_back(m.implementation);
    }
  }
  return layout;
}

// module / baseline, or NaN when either is missing, failed or measured
// in another process run.
double ratio(const Measurement& module, const Measurement* baseline) {
  if (baseline == nullptr || baseline->process_run != module.process_run) return NAN;
  return module.ns_per_op / baseline->ns_per_op;
}

// The group's targets, and "met", which are missed, or which could not be
// judged (a baseline missing, failed or from another run). A missed target
// that plain memory misses as well is beyond any implementation on this
// machine; the result says so, with memory's own ratio.
std::pair<std::string, std::string> judge(const Layout& layout, const Key& key,
                                          const Measurement& module) {
  auto measured = [&](std::string_view implementation) -> const Measurement* {
    const auto found = layout.by_implementation.find({key, std::string(implementation)});
    return found != layout.by_implementation.end() ? found->second : nullptr;
  };
  std::string wanted, missed, unmeasured;
  auto add = [](std::string& list, const std::string& item) {
    list += (list.empty() ? "" : ", ") + item;
  };
  for (const Target& target : targets) {
    if (target.row.group != key.first || target.row.label != key.second) continue;
    if (target.baseline == own_time) {
      add(wanted, "≤ " + figure(target.max) + " ns");
      if (std::isnan(module.ns_per_op)) {
        add(unmeasured, "module");
        continue;
      }
      if (module.ns_per_op <= target.max) continue;
      // A baseline of the row that takes longer by itself bounds any design.
      std::string miss = "time";
      for (const std::string& baseline : layout.baselines) {
        const Measurement* other = measured(baseline);
        if (other != nullptr && other->process_run == module.process_run &&
            other->ns_per_op > target.max) {
          miss += ": " + baseline + " alone " + figure(other->ns_per_op) + " ns";
        }
      }
      add(missed, miss);
      continue;
    }
    const std::string baseline(target.baseline);
    add(wanted, "÷" + baseline + " ≤ " + figure(target.max));
    const double r = ratio(module, measured(baseline));
    if (std::isnan(r)) {
      add(unmeasured, baseline);
      continue;
    }
    if (r <= target.max) continue;
    std::string miss = baseline;
    const Measurement* memory = measured(memory_implementation);
    if (memory != nullptr && baseline != memory_implementation) {
      const double limit = ratio(*memory, measured(baseline));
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

// Plain memory's rows for the same cases as `module_rows`, each from the
// same process run; empty unless every one was measured.
std::vector<const Measurement*> memory_rows(const Layout& layout,
                                            const std::vector<const Measurement*>& module_rows) {
  std::vector<const Measurement*> memory;
  for (const Measurement* module : module_rows) {
    const auto found = layout.by_implementation.find(
        {{module->group, module->label}, std::string(memory_implementation)});
    if (found == layout.by_implementation.end() || std::isnan(found->second->ns_per_op) ||
        found->second->process_run != module->process_run) {
      return {};
    }
    memory.push_back(found->second);
  }
  return memory;
}

// Slowest over fastest of one function's rows of the shape group, the
// module's, and plain memory's on the same shapes in the same process run
// when the target is missed: a spread memory has too is beyond any
// implementation that writes the same cells.
std::string spread_line(const Layout& layout, const std::string& function,
                        const std::vector<const Measurement*>& shapes) {
  auto slowest_over_fastest = [](const std::vector<const Measurement*>& rows) {
    const auto [fastest, slowest] = std::minmax_element(
        rows.begin(), rows.end(),
        [](const Measurement* a, const Measurement* b) { return a->ns_per_op < b->ns_per_op; });
    return std::pair{*slowest, (*slowest)->ns_per_op / (*fastest)->ns_per_op};
  };
  const auto [slowest, spread] = slowest_over_fastest(shapes);
  std::string line = "- " + function + ": " + figure(spread) + ", slowest " +
                     slowest->label.substr(slowest->label.rfind(' ') + 1) + " (target ≤ " +
                     figure(max_shape_spread) + ": " + verdict(spread <= max_shape_spread);
  const std::vector<const Measurement*> memory = memory_rows(layout, shapes);
  if (spread > max_shape_spread && !memory.empty()) {
    line += ", memory alone " + figure(slowest_over_fastest(memory).second);
  }
  return line + ")\n";
}

// Least squares ns = fixed + per_cell * cells over some rows, and r², the
// share of the time's variance the line explains.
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

// One swept function's line through its module rows, and plain memory's
// r² on the same runs when the target is missed: a curve memory has too
// is beyond any implementation that writes the same cells.
std::string fit_line(const Layout& layout, const std::string& function,
                     const std::vector<const Measurement*>& points) {
  const Fit module = fit(points);
  const bool met = module.r_squared >= min_sweep_r_squared;
  std::string line = "- " + function + ": " + figure(module.fixed) + " ns + " +
                     figure(module.per_cell) +
                     " ns per cell, r² = " + format("%.4f", module.r_squared) + " (target ≥ " +
                     format("%.2f", min_sweep_r_squared) + ": " + verdict(met);
  const std::vector<const Measurement*> memory = memory_rows(layout, points);
  if (!met && !memory.empty()) {
    line += ", memory alone r² = " + format("%.4f", fit(memory).r_squared);
  }
  return line + ")\n";
}

}  // namespace

std::string render_table(const std::vector<Measurement>& measurements) {
  const Layout layout = lay_out(measurements);
  int fewest = 0, most = 0;
  for (const Measurement& m : measurements) {
    fewest = fewest == 0 ? m.repetitions : std::min(fewest, m.repetitions);
    most = std::max(most, m.repetitions);
  }

  const std::string repetitions =
      most <= 1 ? "one run of each, too short to mean anything"
                : "the median of " +
                      (fewest == most ? std::to_string(most)
                                      : std::to_string(fewest) + " to " + std::to_string(most)) +
                      " repetitions run in random order";
  std::string text =
      "CPU time per operation in ns, " + repetitions +
      "; ÷x is the module's time over x's, both measured in the same process run.\n\n";
  std::vector<std::string> header{"group", "case", "cells", "module", "ns/cell"};
  for (const std::string& baseline : layout.baselines) {
    header.push_back(baseline);
    header.push_back("÷" + baseline);
  }
  header.insert(header.end(), {"target", "result"});
  text += row(header);
  text += row(std::vector<std::string>(header.size(), "---"));

  // function -> its rows of the group
  std::map<std::string, std::vector<const Measurement*>> shaped, swept;
  for (const Key& key : layout.cases) {
    const Measurement& module =
        *layout.by_implementation.at({key, std::string(module_implementation)});
    std::vector<std::string> cells{key.first, key.second, format("%.0f", module.cells),
                                   figure(module.ns_per_op),
                                   module.cells > 0 ? figure(module.ns_per_op / module.cells) : ""};
    for (const std::string& baseline : layout.baselines) {
      const auto found = layout.by_implementation.find({key, baseline});
      const Measurement* other = found != layout.by_implementation.end() ? found->second : nullptr;
      cells.push_back(other != nullptr ? figure(other->ns_per_op) : "");
      cells.push_back(other == nullptr                           ? ""
                      : other->process_run != module.process_run ? "other run"
                                                                 : figure(ratio(module, other)));
    }
    const auto [wanted, result] = judge(layout, key, module);
    cells.push_back(wanted);
    cells.push_back(result);
    text += row(cells);
    const std::string function = key.second.substr(0, key.second.rfind(' '));
    if (std::isnan(module.ns_per_op)) continue;
    if (key.first == shape_group) shaped[function].push_back(&module);
    if (key.first == sweep_group) swept[function].push_back(&module);
  }

  if (!shaped.empty()) text += "\nShapes of the same cells, slowest over fastest:\n\n";
  for (const auto& [function, points] : shaped) {
    if (points.size() >= 2) text += spread_line(layout, function, points);
  }

  if (!swept.empty()) text += "\nSweep, module time against cells:\n\n";
  for (const auto& [function, points] : swept) {
    if (points.size() >= 2) text += fit_line(layout, function, points);
  }
  return text;
}

}  // namespace textvid::bench
