// The command line of `textvid`.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "command/key_sequence.hpp"
#include "compiler/parse.hpp"
#include "platform/mouse_driver.hpp"
#include "vm/limits.hpp"

namespace textvid::command {

// The bounds a run has unless options change them. A script of real use
// is a few hundred KiB at most; the limit stops an endless stream given as
// the script long before memory runs short. A headless run has nobody to
// stop it, so it ends after this many statements (a second or two); a
// live run goes on until the person at the terminal ends it. A trace of a
// long interactive session stays well under the trace limit, which stops a
// script that calls services in a loop from filling the disk; a recording
// of a long session (a few hundred bytes a change) stays well under its
// limit, which stops a script that redraws in a loop.
inline constexpr std::uint64_t default_max_script_bytes = 16 << 20;
inline constexpr std::uint64_t default_headless_max_steps = 10'000'000;
inline constexpr std::uint64_t default_max_trace_bytes = 64 << 20;
inline constexpr std::uint64_t default_max_record_bytes = 64 << 20;

enum class Action { run, demo, check, help, version };
enum class DumpFormat { text, hex, ansi, screen, png, none };

struct Options {
  Action action = Action::help;
  // run, check: files, folders and @FILE lists as given ("-" is standard
  // input), the first naming the main file; command/script_list.hpp
  std::vector<std::string> script_paths;
  // The words after `--`: the start procedure's parameters, as strings.
  std::vector<std::string> arguments;
  bool headless = false;
  DumpFormat dump = DumpFormat::text;
  std::optional<std::string> output_path;  // the dump's file; standard output without
  std::uint8_t mode = 3;
  bool mouse_installed = true;
  platform::MouseDriver::State mouse;
  std::uint8_t shift_flags = 0;
  std::vector<InputStep> keys;  // what INKEY answers when headless
  // A headless run ends as if the script had ended once it asks for input
  // the keys no longer give.
  bool end_when_input_spent = false;
  std::optional<std::string> trace_path;    // "-" is standard error
  std::optional<std::string> record_path;   // an asciicast v2 recording
  std::optional<std::string> printer_path;  // what the program prints; "-" is standard output
  std::optional<std::uint64_t> max_steps;   // none: unbounded when live, the default when headless
  std::uint64_t max_memory = vm::default_memory_budget;  // bytes
  std::uint64_t max_script_bytes = default_max_script_bytes;
  std::uint64_t max_trace_bytes = default_max_trace_bytes;
  std::uint64_t max_record_bytes = default_max_record_bytes;
  compiler::Encoding encoding = compiler::Encoding::utf8;
};

// Wrong usage: a one-line message; the command exits with status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `arguments` without the program name. Throws UsageError.
Options parse_options(const std::vector<std::string>& arguments);

// Every numeric option goes through here: a whole number in [low, high],
// decimal or hex with 0x, with at most one leading '-'; with `sizes`, a
// suffix K, M or G multiplies it by 1024, 1024^2 or 1024^3. Throws
// UsageError naming `option`.
long long parse_number(std::string_view text, long long low, long long high,
                       const std::string& option, bool sizes = false);

// The parts of `text` between `separator`s, as an option's list is split:
// n separators give n + 1 parts, empty ones included.
std::vector<std::string_view> split(std::string_view text, char separator);

// What --help prints.
std::string help_text();

}  // namespace textvid::command
