// Runs a loaded script.
#pragma once

#include <cstdint>
#include <optional>

#include "script/console.hpp"
#include "script/limits.hpp"
#include "script/program.hpp"

namespace textvid::script {

struct RunLimits {
  // Stop with an error once this many statements have run.
  std::optional<std::uint64_t> max_steps;
  // Stop with an error when the run would keep more than this many bytes
  // in its variables, strings and arrays.
  std::uint64_t max_memory = default_memory_budget;
};

// Runs `program`'s main program from its first statement with every
// variable NIL, until its end, RETURN or QUIT. `?` output and INKEY go to
// `console`, which is also polled every few hundred statements. Throws
// ScriptError for a runtime error (an operator on values of the wrong type,
// a runtime function given arguments it cannot use, an index out of range,
// calls nested too deeply, the step limit, the memory budget), with the
// calls it was reached through. The program is left as it was.
void run(const Program& program, Console& console, RunLimits limits = {});

}  // namespace textvid::script
