// What the end-to-end tests of the live terminal share: shell commands,
// quoting, files, and waiting for a condition with a deadline.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace textvid::testing {

struct Output {
  int status = -1;
  std::string text;
};

// Runs `command` with sh; its standard output and exit status.
Output shell(const std::string& command);

// `text` in single quotes for sh.
std::string quoted(const std::string& text);

std::string file_text(const std::filesystem::path& path);

// Polls `ready` every 20 ms until it holds or `patience` has passed.
bool wait_until(const std::function<bool()>& ready, std::chrono::milliseconds patience);

}  // namespace textvid::testing
