// textvid: runs application scripts against the screen module on an
// emulated PC.
#include <string>
#include <vector>

#include "command/command.hpp"

int main(int argc, char** argv) {
  return textvid::command::run_command(std::vector<std::string>(argv + 1, argv + argc));
}
