// One script's run under `textvid test` judged against the expected files
// beside it, or, when updating, written into them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "test_script.hpp"

namespace textvid::command {

// Where a run left what it made.
struct RunFiles {
  std::string screen, out, err, trace;
  bool traced = false;  // run with --trace, as NAME.trace exists
};

struct VerdictSettings {
  bool update = false;
  std::optional<std::string> picture_folder;  // expected | actual pictures of differing screens
  int time_limit_seconds = 60;                // a run still going then is killed
};

struct Verdict {
  std::string failure;  // empty when it passed; else what went wrong, lines ending '\n'
  std::vector<std::string> written;  // "updated boxes.screen", "wrote boxes.out"
};

Verdict judge_run(const TestScript& script, const RunFiles& files, const ChildEnd& end,
                  const VerdictSettings& settings);

// Largest expected or actual file textvid test reads: a bound on a runaway
// script's output.
inline constexpr std::size_t largest_compared_file = 16 * 1024 * 1024;

}  // namespace textvid::command
