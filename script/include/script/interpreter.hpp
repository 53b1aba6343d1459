// Runs a loaded script.
#pragma once

#include <cstdint>
#include <optional>

#include "script/ast.hpp"
#include "script/console.hpp"

namespace textvid::script {

struct RunLimits {
  // Stop with an error once this many statements have run.
  std::optional<std::uint64_t> max_steps;
};

// Runs `program` from its first statement with every variable NIL, until
// its end or QUIT. `?` output and INKEY go to `console`, which is also
// polled every few hundred statements. Throws ScriptError for a runtime
// error (an operator on values of the wrong type, a runtime function given
// arguments it cannot use, the step limit).
void run(Program& program, Console& console, RunLimits limits = {});

}  // namespace textvid::script
