// The textvid command as a function: what main runs, and what the command
// fuzz target runs in-process.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "command/options.hpp"

namespace textvid::command {

// Parses `arguments` (without the program name), lets `adjust` change the
// options when given (the fuzz target bounds its runs so), and does what
// they ask. Returns the exit status: 0 done, 1 a script error, 2 wrong
// usage or a file problem, each after its one-line message on standard
// error.
int run_command(const std::vector<std::string>& arguments,
                const std::function<void(Options&)>& adjust = {});

}  // namespace textvid::command
