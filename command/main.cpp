// textvid: runs application scripts against the screen module on an
// emulated PC.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "demo_script.hpp"
#include "options.hpp"
#include "session.hpp"

namespace {

using textvid::command::Action;

// The script's bytes; standard input for "-". Throws UsageError.
std::string read_script(const std::string& path) {
  if (path == "-") {
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw textvid::command::UsageError("cannot read " + path + ": " + std::strerror(errno));
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string display_name(const std::string& path) { return path == "-" ? "<stdin>" : path; }

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    const textvid::command::Options options = textvid::command::parse_options(arguments);
    switch (options.action) {
      case Action::help: std::fputs(textvid::command::help_text, stdout); return 0;
      case Action::version: std::puts("textvid 0.1.0"); return 0;
      case Action::demo:
        return textvid::command::run_session(options, "demo.prg",
                                             std::string(textvid::command::demo_script()));
      case Action::check:
        return textvid::command::check_script(options, display_name(options.script_path),
                                              read_script(options.script_path));
      case Action::run:
        return textvid::command::run_session(options, display_name(options.script_path),
                                             read_script(options.script_path));
    }
  } catch (const textvid::command::UsageError& error) {
    std::fprintf(stderr, "textvid: %s (see textvid --help)\n", error.what());
    return 2;
  }
  return 0;
}
