#include "fuzz/script_check.hpp"

#include <algorithm>
#include <array>
#include <exception>

#include <charconv>

#include "binding/console.hpp"
#include "charset/utf8.hpp"
#include "compiler/compile_error.hpp"
#include "fuzz/deep_values.hpp"
#include "fuzz/work_budget.hpp"
#include "module/module.hpp"
#include "platform/machine.hpp"
#include "program/program.hpp"
#include "value_text.hpp"

namespace textvid::fuzz {
namespace {

// A headless console that keeps the first line of `?` output that is not
// UTF-8.
class CheckingConsole : public binding::Console {
 public:
  void print_line(std::string_view text) override {
    for (std::size_t position = 0; position < text.size() && !bad_line_;) {
      if (!charset::next_utf8(text, position)) bad_line_ = std::string(text);
    }
  }

  int inkey(binding::KeyWait) override { return next_ < keys.size() ? keys[next_++] : 0; }

  const std::optional<std::string>& bad_line() const { return bad_line_; }

 private:
  static constexpr std::array<int, 3> keys = {'A', '\r', 27};
  std::size_t next_ = 0;
  std::optional<std::string> bad_line_;
};

// A whole number at the start of `text`, which it leaves; -1 for none.
int number_at(std::string_view& text) {
  int value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return -1;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

// Reads `FILE:LINE:COL` at the start of `text` into `line` and `column`
// and leaves what follows; false when `text` does not start so.
bool position_at(std::string_view& text, std::string_view file, int& line, int& column) {
  if (!text.starts_with(file) || !text.substr(file.size()).starts_with(':')) return false;
  std::string_view rest = text.substr(file.size() + 1);
  line = number_at(rest);
  if (line < 0 || !rest.starts_with(':')) return false;
  rest.remove_prefix(1);
  column = number_at(rest);
  if (column < 0) return false;
  text = rest;
  return true;
}

}  // namespace

std::optional<std::string> misplaced(std::string_view error, std::string_view source) {
  // The calls a run error came through, and the rule a compile error's
  // text came from, follow on lines of their own.
  std::string_view rest = error.substr(0, error.find('\n'));
  int line = -1, column = -1;
  const bool in_text = position_at(rest, script_file, line, column);
  // An error in a macro's text is at its place there, then at the call
  // that ran the macro: that call is what lies in the text.
  int macro_line = -1, macro_column = -1;
  const bool in_macro = !in_text && position_at(rest, "macro", macro_line, macro_column);
  if (in_macro) {
    const std::size_t call = error.find("\n  called from ");
    std::string_view caller =
        call == std::string_view::npos
            ? std::string_view()
            : error.substr(call + std::string_view("\n  called from ").size());
    if (!position_at(caller, script_file, line, column)) line = column = -1;
  }
  // Each line after the first is indented: a message is one line.
  bool indented = true;
  for (std::size_t at = error.find('\n'); at != std::string_view::npos;
       at = error.find('\n', at + 1)) {
    indented = indented && error.substr(at + 1).starts_with("  ");
  }
  if (line < 0 || column < 0 || !rest.starts_with(": error: ") ||
      rest.size() == std::string_view(": error: ").size() || !indented) {
    return "malformed error: " + printable(std::string(error));
  }
  // The line's bytes, without its newline.
  std::size_t line_start = 0;
  for (int counted = 1; counted < line; ++counted) {
    line_start = source.find('\n', line_start);
    if (line_start == std::string_view::npos) break;
    ++line_start;
  }
  const std::size_t line_length =
      line_start == std::string_view::npos
          ? 0
          : std::min(source.find('\n', line_start), source.size()) - line_start;
  // Text a rule or #define wrote maps to the statement it replaced,
  // advancing byte for byte through the rule's output (preprocessor.md):
  // its column may pass the end of the user's line.
  const bool from_rule = error.find("\n  from the rule at ") != std::string_view::npos;
  if (line < 1 || column < 1 || line_start == std::string_view::npos ||
      (!from_rule && static_cast<std::size_t>(column) > line_length + 1)) {
    return "error outside the text: " + printable(std::string(error));
  }
  return std::nullopt;
}

std::optional<std::string> check_script(std::string_view source, compiler::Encoding encoding,
                                        std::uint64_t max_steps, const MachineSetup& setup) {
  platform::Machine machine;
  machine.video().set_mode(setup.mode);
  machine.mouse().set_installed(setup.mouse);
  machine.mouse().set_state({.buttons = setup.buttons, .x = setup.x, .y = setup.y});
  machine.keyboard().set_shift_flags(setup.shift_flags);
  module::start_on(machine.pc());
  set_work_budget(script_work_cells);
  CheckingConsole console;
  codegen::LoadOptions options;
  options.encoding = encoding;
  vm::Limits limits;
  limits.max_steps = max_steps;
  static const std::vector<vm::NativeEntry> natives = [] {
    std::vector<vm::NativeEntry> entries = budgeted_screen_functions();
    entries.push_back(deep_values_function());
    return entries;
  }();
  try {
    const codegen::Source files[] = {{std::string(script_file), std::string(source)}};
    const program::Program program = program::load_program(files, options, {}, natives);
    program::run_program(program, console, limits);
  } catch (const compiler::CompileError& error) {
    if (auto why = misplaced(error.what(), source)) return why;
  } catch (const program::RunError& error) {
    if (auto why = misplaced(error.what(), source)) return why;
  } catch (const std::exception& error) {
    return "an exception other than a program's error escaped: " + printable(error.what());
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
  for (const compiler::Encoding encoding : {compiler::Encoding::utf8, compiler::Encoding::cp437}) {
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
