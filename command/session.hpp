// One run of a script on a freshly powered-on emulated PC, as the command
// line set it up.
#pragma once

#include <string>

#include "command/options.hpp"

namespace textvid::command {

// Loads and runs `source` (named `file` in messages), then writes the
// dump. Returns the exit status: 0 done, 1 script error (reported on
// standard error, no dump), 2 unusable setup such as an unwritable trace,
// a missing screen font or an unwritable dump.
int run_session(const Options& options, const std::string& file, const std::string& source);

// Loads `source` only. Returns 0, or 1 after reporting its first error.
int check_script(const Options& options, const std::string& file, const std::string& source);

}  // namespace textvid::command
