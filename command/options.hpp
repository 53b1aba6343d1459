// The command line of `textvid`.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/mouse_driver.hpp"
#include "script/lexer.hpp"
#include "script/limits.hpp"

namespace textvid::command {

enum class Action { run, demo, check, help, version };
enum class DumpFormat { text, hex, ansi, png, none };

struct Options {
  Action action = Action::help;
  std::string script_path;  // run, check; "-" is standard input
  bool headless = false;
  DumpFormat dump = DumpFormat::text;
  std::optional<std::string> output_path;  // the dump's file; standard output without
  std::uint8_t mode = 3;
  bool mouse_installed = true;
  platform::MouseDriver::State mouse;
  std::uint8_t shift_flags = 0;
  std::vector<int> keys;
  std::optional<std::string> trace_path;  // "-" is standard error
  std::optional<std::uint64_t> max_steps;
  std::uint64_t max_memory = script::default_memory_budget;  // bytes
  script::Encoding encoding = script::Encoding::utf8;
};

// Wrong usage: a one-line message; the command exits with status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `arguments` without the program name. Throws UsageError.
Options parse_options(const std::vector<std::string>& arguments);

extern const char* const help_text;

}  // namespace textvid::command
