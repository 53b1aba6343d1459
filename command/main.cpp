// textvid: runs application scripts against the screen module on an
// emulated PC.
#include <string>
#include <vector>

#include "command/command.hpp"
#include "command/test_command.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // Not through run_command: `test` starts this executable again for each
  // script, which an in-process caller of run_command must not do.
  if (!arguments.empty() && arguments[0] == "test") {
    return textvid::command::run_test_command({arguments.begin() + 1, arguments.end()});
  }
  return textvid::command::run_command(arguments);
}
