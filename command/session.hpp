// One run of a script on a freshly powered-on emulated PC, as the command
// line set it up.
#pragma once

#include <string>
#include <vector>

#include "codegen/load.hpp"

#include "command/options.hpp"

namespace textvid::command {

// Loads and runs `sources` (the first the main file) with the options'
// `--` words, then writes the dump. Returns the exit status: 0 done, 1 script error (reported on
// standard error, no dump), 2 unusable setup such as an unwritable trace,
// a missing screen font or an unwritable dump.
int run_session(const Options& options, const std::vector<codegen::Source>& sources);

// Loads `sources` only and warns of each call no file defines. Returns 0,
// or 1 after reporting the first error.
int check_script(const Options& options, const std::vector<codegen::Source>& sources);

}  // namespace textvid::command
