#include "fuzz/script_check.hpp"

#include <algorithm>
#include <array>
#include <exception>

#include "binding/name_table.hpp"
#include "charset/utf8.hpp"
#include "fuzz/work_budget.hpp"
#include "module/module.hpp"
#include "platform/machine.hpp"
#include "script/console.hpp"
#include "script/interpreter.hpp"
#include "script/load.hpp"
#include "script/runtime_functions.hpp"
#include "script/script_error.hpp"
#include "value_text.hpp"

namespace textvid::fuzz {
namespace {

// A headless console that keeps the first line of `?` output that is not
// UTF-8.
class CheckingConsole : public script::Console {
 public:
  void print_line(std::string_view text) override {
    for (std::size_t position = 0; position < text.size() && !bad_line_;) {
      if (!charset::next_utf8(text, position)) bad_line_ = std::string(text);
    }
  }

  int inkey(script::KeyWait) override { return next_ < keys.size() ? keys[next_++] : 0; }

  const std::optional<std::string>& bad_line() const { return bad_line_; }

 private:
  static constexpr std::array<int, 3> keys = {'A', '\r', 27};
  std::size_t next_ = 0;
  std::optional<std::string> bad_line_;
};

const binding::NameTable& all_functions() {
  static const binding::NameTable names = [] {
    binding::NameTable table;
    module::register_functions(table);
    add_budgeted_screen_functions(table);
    script::register_runtime_functions(table);
    return table;
  }();
  return names;
}

}  // namespace

std::optional<std::string> misplaced(const script::ScriptError& error, std::string_view source) {
  const script::Position at = error.position();
  const std::string expected = std::string(script_file) + ":" + std::to_string(at.line) + ":" +
                               std::to_string(at.column) + ": error: " + error.message();
  // The calls an error inside a function was reached through follow on
  // lines of their own.
  const std::string_view first_line =
      std::string_view(error.what()).substr(0, std::string_view(error.what()).find('\n'));
  if (first_line != expected || error.message().empty() ||
      error.message().find('\n') != std::string::npos) {
    return "malformed error: " + printable(error.what());
  }
  // The line's bytes, without its newline.
  std::size_t line_start = 0;
  for (int line = 1; line < at.line; ++line) {
    line_start = source.find('\n', line_start);
    if (line_start == std::string_view::npos) break;
    ++line_start;
  }
  const std::size_t line_length =
      line_start == std::string_view::npos
          ? 0
          : std::min(source.find('\n', line_start), source.size()) - line_start;
  if (at.line < 1 || at.column < 1 || line_start == std::string_view::npos ||
      static_cast<std::size_t>(at.column) > line_length + 1) {
    return "error outside the text: " + printable(error.what());
  }
  return std::nullopt;
}

std::optional<std::string> check_script(std::string_view source, script::Encoding encoding,
                                        std::uint64_t max_steps, const MachineSetup& setup) {
  platform::Machine machine;
  machine.video().set_mode(setup.mode);
  machine.mouse().set_installed(setup.mouse);
  machine.mouse().set_state({.buttons = setup.buttons, .x = setup.x, .y = setup.y});
  machine.keyboard().set_shift_flags(setup.shift_flags);
  module::start_on(machine.pc());
  set_work_budget(script_work_cells);
  CheckingConsole console;
  try {
    script::Program program =
        script::load(std::string(script_file), source, encoding, all_functions());
    script::run(program, console, {.max_steps = max_steps});
  } catch (const script::ScriptError& error) {
    if (auto why = misplaced(error, source)) return why;
  } catch (const std::exception& error) {
    return "an exception other than a script error escaped: " + printable(error.what());
  }
  if (console.bad_line()) return "a ? line that is not UTF-8: " + printable(*console.bad_line());
  return std::nullopt;
}

std::optional<std::string> check_script_input(std::string_view input) {
  MachineSetup setup;
  if (input.size() >= setup_bytes) {
    static constexpr std::array<std::array<std::uint16_t, 2>, 4> pointers = {
        {{0, 0}, {639, 199}, {320, 96}, {65535, 65535}}};
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(input[i]); };
    const auto pointer = pointers[(byte(1) >> 4) & 3];
    setup = {.mode = byte(0),
             .mouse = (byte(1) & 1) != 0,
             .buttons = static_cast<std::uint16_t>((byte(1) >> 1) & 7),
             .x = pointer[0],
             .y = pointer[1],
             .shift_flags = byte(2)};
    input.remove_prefix(setup_bytes);
  }
  for (const script::Encoding encoding : {script::Encoding::utf8, script::Encoding::cp437}) {
    if (auto fault = check_script(input, encoding, fuzz_script_steps, setup)) {
      return *fault + " (mode " + std::to_string(setup.mode) + ", mouse " +
             (setup.mouse ? "on" : "off") + ", buttons " + std::to_string(setup.buttons) + " at " +
             std::to_string(setup.x) + "," + std::to_string(setup.y) + ", shift " +
             std::to_string(setup.shift_flags) + ")";
    }
  }
  return std::nullopt;
}

}  // namespace textvid::fuzz
