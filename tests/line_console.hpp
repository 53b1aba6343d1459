// A script console for tests: keeps every line `?` prints, and answers
// every INKEY with no key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "script/console.hpp"

namespace textvid::script {

struct LineConsole : Console {
  void print_line(std::string_view text) override { lines.emplace_back(text); }
  int inkey(KeyWait) override { return 0; }
  std::vector<std::string> lines;
};

}  // namespace textvid::script
