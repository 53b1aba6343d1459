// `textvid test`: runs application scripts headless and compares each final
// screen, `?` output and trace with the expected files beside the script.
#pragma once

#include <string>
#include <vector>

namespace textvid::command {

// `arguments` after `test`. Returns the exit status: 0 all passed, 1 some
// failed, 2 wrong usage (said on standard error).
int run_test_command(const std::vector<std::string>& arguments);

}  // namespace textvid::command
