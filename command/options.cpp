#include "command/options.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "platform/screen_geometry.hpp"
#include "program/program.hpp"

namespace textvid::command {

// The digits are read as an unsigned magnitude, so no sign is read twice
// and nothing overflows before the range check.
long long parse_number(std::string_view text, long long low, long long high,
                       const std::string& option, bool sizes) {
  std::string_view digits = text;
  const bool negative = digits.starts_with('-');
  if (negative) digits.remove_prefix(1);
  int base = 10;
  if (digits.starts_with("0x") || digits.starts_with("0X")) {
    base = 16;
    digits.remove_prefix(2);
  }
  std::uint64_t unit = 1;
  if (sizes && !digits.empty() && base == 10) {
    const std::string_view suffixes = "KMG";
    if (const std::size_t power = suffixes.find(digits.back()); power != std::string_view::npos) {
      unit = std::uint64_t{1} << (10 * (power + 1));
      digits.remove_suffix(1);
    }
  }
  std::uint64_t magnitude = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
  if (digits.empty() || end != digits.data() + digits.size() ||
      error == std::errc::invalid_argument) {
    throw UsageError(option + " takes a whole number, not '" + std::string(text) + "'");
  }
  // The magnitude is checked against the range's bound of the same sign
  // before it becomes a signed number, so the negation cannot overflow.
  const std::uint64_t bound = negative ? 0 - static_cast<std::uint64_t>(std::min(low, 0LL))
                                       : static_cast<std::uint64_t>(std::max(high, 0LL));
  const bool fits = error == std::errc() && magnitude <= bound / unit;
  const std::uint64_t scaled = fits ? magnitude * unit : 0;
  // -(scaled - 1) - 1 is -scaled without forming +2^63 on the way.
  const long long value = !negative     ? static_cast<long long>(scaled)
                          : scaled == 0 ? 0
                                        : -static_cast<long long>(scaled - 1) - 1;
  if (!fits || value < low || value > high) {
    throw UsageError(option + " takes a number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", not " + std::string(text));
  }
  return value;
}

namespace {

// The pointer's place in the driver's pixels on the 80x25 text screen, and
// its three buttons: what the emulated driver can report.
constexpr int largest_pointer_x = platform::screen_columns * platform::pixels_per_cell - 1;
constexpr int largest_pointer_y = platform::screen_rows * platform::pixels_per_cell - 1;
constexpr int all_buttons = 7;

// The BIOS modes of an 80x25 text screen, the only screen the emulated
// adapter has: 2 and 3 at B800h, 7 (monochrome) at B000h.
std::uint8_t text_mode(std::string_view text) {
  const long long mode = parse_number(text, 0, 255, "--mode");
  if (mode != 2 && mode != 3 && mode != 7) {
    throw UsageError("--mode takes 2, 3 or 7 (the 80x25 text modes), not " + std::string(text));
  }
  return static_cast<std::uint8_t>(mode);
}

DumpFormat dump_format(std::string_view text) {
  if (text == "text") return DumpFormat::text;
  if (text == "hex") return DumpFormat::hex;
  if (text == "ansi") return DumpFormat::ansi;
  if (text == "screen") return DumpFormat::screen;
  if (text == "png") return DumpFormat::png;
  if (text == "none") return DumpFormat::none;
  throw UsageError("--dump takes text, hex, ansi, screen, png or none, not '" + std::string(text) +
                   "'");
}

// `steps` with a checkpoint after each key (--snap-every-key).
std::vector<InputStep> with_snap_after_each_key(const std::vector<InputStep>& steps) {
  std::vector<InputStep> out;
  int snaps = 0;
  for (const InputStep& step : steps) {
    out.push_back(step);
    if (step.kind == InputStep::Kind::snap) ++snaps;
    if (step.kind != InputStep::Kind::key) continue;
    out.push_back({.kind = InputStep::Kind::snap});
    ++snaps;
  }
  if (snaps > most_checkpoints) {
    throw UsageError("--snap-every-key: more than " + std::to_string(most_checkpoints) + " snaps");
  }
  return out;
}

class Parser {
 public:
  explicit Parser(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  Options run() {
    if (arguments_.empty()) throw UsageError("no command given");
    const std::string& first = arguments_[0];
    if (first == "--help" || first == "-h" || first == "help") return with(Action::help);
    if (first == "--version") return with(Action::version);
    if (first == "run") options_.action = Action::run;
    else if (first == "demo") options_.action = Action::demo;
    else if (first == "check") options_.action = Action::check;
    else throw UsageError("unknown command '" + first + "'");

    std::vector<std::string> operands;
    bool options_ended = false;
    for (next_ = 1; next_ < arguments_.size(); ++next_) {
      const std::string& argument = arguments_[next_];
      if (options_ended) {
        options_.arguments.push_back(argument);
      } else if (argument == "--") {
        options_ended = true;
      } else if (!options_ended && (argument == "--help" || argument == "-h")) {
        return Options{};  // help, whatever came with it
      } else if (!options_ended && argument.starts_with("--")) {
        option(argument);
      } else if (!options_ended && argument.starts_with('-') && argument != "-") {
        throw UsageError("unknown option " + argument + " (a SCRIPT named so is given as ./" +
                         argument + ")");
      } else {
        operands.push_back(argument);
      }
    }
    const bool wants_script = options_.action != Action::demo;
    if (wants_script && operands.empty()) {
      throw UsageError(std::string(first) + " takes a SCRIPT");
    }
    if (!wants_script && !operands.empty()) throw UsageError("demo takes no SCRIPT");
    if (!wants_script && !options_.arguments.empty()) {
      throw UsageError("demo takes no words after --");
    }
    if (options_.arguments.size() > program::max_arguments) {
      throw UsageError("more than " + std::to_string(program::max_arguments) + " words after --");
    }
    options_.script_paths = std::move(operands);
    if (options_.dump == DumpFormat::png && !options_.output_path) {
      throw UsageError("--dump png needs --output FILE");
    }
    if (snap_every_key_) options_.keys = with_snap_after_each_key(options_.keys);
    const bool snaps =
        std::any_of(options_.keys.begin(), options_.keys.end(),
                    [](const InputStep& step) { return step.kind == InputStep::Kind::snap; });
    if (snaps && options_.dump == DumpFormat::png) {
      throw UsageError("--dump png holds one screen: snap needs text, hex, ansi or screen");
    }
    return options_;
  }

 private:
  Options with(Action action) {
    if (arguments_.size() > 1) throw UsageError("'" + arguments_[0] + "' takes nothing more");
    options_.action = action;
    return options_;
  }

  // --name value or --name=value
  void option(const std::string& argument) {
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    std::optional<std::string> inline_value;
    if (equals != std::string::npos) inline_value = argument.substr(equals + 1);
    auto value = [&]() -> std::string {
      if (inline_value) return *inline_value;
      if (next_ + 1 >= arguments_.size()) throw UsageError(name + " needs a value");
      return arguments_[++next_];
    };
    auto flag = [&] {
      if (inline_value) throw UsageError(name + " takes no value");
    };

    if (name == "--encoding") {
      const std::string encoding = value();
      if (encoding == "utf8" || encoding == "utf-8") options_.encoding = compiler::Encoding::utf8;
      else if (encoding == "cp437") options_.encoding = compiler::Encoding::cp437;
      else throw UsageError("--encoding takes utf8 or cp437, not '" + encoding + "'");
      return;
    }
    if (name == "--max-script-size") {
      options_.max_script_bytes =
          static_cast<std::uint64_t>(parse_number(value(), 0, 1LL << 30, name, true));
      return;
    }
    if (options_.action == Action::check)
      throw UsageError("check takes only --encoding and --max-script-size");

    if (name == "--headless") {
      flag();
      options_.headless = true;
    } else if (name == "--dump") {
      options_.dump = dump_format(value());
    } else if (name == "--output") {
      options_.output_path = value();
    } else if (name == "--mode") {
      options_.mode = text_mode(value());
    } else if (name == "--mouse") {
      const std::string text = value();
      const auto parts = split(text, ',');
      if (parts.size() != 3) throw UsageError("--mouse takes X,Y,BUTTONS, not '" + text + "'");
      options_.mouse_installed = true;
      options_.mouse = {
          .buttons = static_cast<std::uint16_t>(parse_number(parts[2], 0, all_buttons, name)),
          .x = static_cast<std::uint16_t>(parse_number(parts[0], 0, largest_pointer_x, name)),
          .y = static_cast<std::uint16_t>(parse_number(parts[1], 0, largest_pointer_y, name))};
    } else if (name == "--no-mouse") {
      flag();
      options_.mouse_installed = false;
    } else if (name == "--shift") {
      options_.shift_flags = static_cast<std::uint8_t>(parse_number(value(), 0, 255, name));
    } else if (name == "--keys") {
      options_.keys = parse_key_sequence(value());
    } else if (name == "--end-when-input-spent") {
      flag();
      options_.end_when_input_spent = true;
    } else if (name == "--snap-every-key") {
      flag();
      snap_every_key_ = true;
    } else if (name == "--trace") {
      options_.trace_path = value();
    } else if (name == "--printer") {
      options_.printer_path = value();
    } else if (name == "--record") {
      options_.record_path = value();
      if (options_.record_path == "-") throw UsageError("--record needs a FILE");
    } else if (name == "--max-steps") {
      options_.max_steps = static_cast<std::uint64_t>(parse_number(value(), 1, 1LL << 62, name));
    } else if (name == "--max-memory") {
      options_.max_memory =
          static_cast<std::uint64_t>(parse_number(value(), 1 << 20, 1LL << 40, name, true));
    } else if (name == "--max-trace-size") {
      options_.max_trace_bytes =
          static_cast<std::uint64_t>(parse_number(value(), 0, 1LL << 62, name, true));
    } else if (name == "--max-record-size") {
      options_.max_record_bytes =
          static_cast<std::uint64_t>(parse_number(value(), 0, 1LL << 62, name, true));
    } else {
      throw UsageError("unknown option " + name);
    }
  }

  const std::vector<std::string>& arguments_;
  std::size_t next_ = 0;
  Options options_;
  bool snap_every_key_ = false;
};

}  // namespace

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

Options parse_options(const std::vector<std::string>& arguments) { return Parser(arguments).run(); }

std::string help_text() {
  return R"(usage:
  textvid run [options] SCRIPT... [-- WORD...]
                                 run SCRIPT (- for standard input), its
                                 first routine started with each WORD as a
                                 string parameter
  textvid demo [options]         run the built-in demonstration
  textvid check [--encoding E] [--max-script-size N] SCRIPT...
                                 load SCRIPT only and report its errors;
                                 warn of calls no file defines
  A SCRIPT may be several: files, compiled each on its own and linked, the
  first the main one; a FOLDER, its *.prg files in name order; or @FILE,
  the names FILE lists one a line (relative to FILE's folder, .prg when
  without an extension, * or ; starting a comment line), as a .clp script
  textvid test [options] [PATH...]
                                 run each NAME.prg under PATH (default .)
                                 headless, each in a process of its own, with
                                 the options of its first line (* args: ...,
                                 in any case), and compare its screens (one
                                 for each snap in its --keys, then the final
                                 one), ? output and trace with NAME.screen,
                                 NAME.out and NAME.trace beside it, where
                                 those exist
  textvid pp [-I DIR | --include DIR]... [-D NAME[=VALUE]]... FILE
                                 print FILE preprocessed, as the Clipper
                                 compiler's /P does; #include looks beside
                                 the including file, then in each -I folder,
                                 then in the INCLUDE variable's folders
                                 (between ; or :), then in the built-in
                                 headers (std.ch, inkey.ch, ...); -D defines
                                 NAME before the file is read
  textvid --help | --version     (--help and -h also after a command)

A run is live when standard input and output are both terminals: the
screen shows in the terminal as the script draws it, and the terminal's
keys, mouse and shift keys are the script's. Otherwise, or with
--headless, it runs on the emulated machine only. The demonstration quits
with Esc; Ctrl+C ends any live run.

options of run and demo:
  --headless             run on the emulated machine only and print the
                         screen when the script ends
  --dump FORMAT          text (default), hex, ansi, screen, png or none;
                         screen is the snapshot textvid test compares: the
                         text, a letter per cell for its attribute, a legend
                         and the mode; png is a 640x400 picture drawn with
                         the console font of the Debian package console-data
  --output FILE          write the dump to FILE (- for standard output, the
                         default; png needs a FILE)
  --mode N               BIOS video mode at start: 3 (default), 2, or 7
                         (monochrome), the 80x25 text modes
  --mouse X,Y,BUTTONS    a mouse driver with the pointer at X,Y in the
                         driver's pixels, 8 per cell (X 0 to 639, Y 0 to
                         199), and that button mask 0 to 7 (1 left, 2
                         right, 4 middle; default when headless: 0,0,0)
  --no-mouse             no mouse driver
  --shift N              BIOS shift flags (decimal or 0x hex; default 0)
  --keys K1,K2,...       what INKEY answers, in order, when headless: key
                         codes (13, -1), key names (Enter, F2, Alt+P,
                         Ctrl+PgUp, Shift+Tab; listed below), text typed
                         as its characters ("Bello"), the mouse at a cell
                         (Move@ROW:COL, Press@, Release@ and Click@ROW:COL
                         with :left, :right or :middle; left by default),
                         Alt alone held and let go (AltDown, AltUp), and
                         snap: the screen when the script next asks for
                         input, dumped before the final one (at most
                         1000). INKEY() and
                         INKEY(n) take one mouse or Alt step and answer 0;
                         INKEY(0) goes on to the next key
  --snap-every-key       a snap after each key of --keys
  --end-when-input-spent end a headless run, with its screen, once the
                         script asks for input after the keys are spent:
                         INKEY(0) or INKEY(n) at once, INKEY() at its
                         1000th answer of 0
  --trace FILE           write one line per BIOS or mouse driver call (- for
                         standard error)
  --printer FILE         what the program sends to the printer (SET PRINTER
                         ON, SET DEVICE TO PRINTER, EJECT), as its bytes
                         (- for standard output); without it, dropped
  --record FILE.cast     record the run for asciinema and web players
                         (asciicast v2): the screen's changes with their
                         times; headless, each key read or wait is half a
                         second, so the same run records the same file
  --max-steps N          stop with an error after N steps: statements, or
                         their worth of work (64 bytes or screen cells, a
                         block called; default when headless: 10000000; a
                         live run has no limit)
  --max-memory N         stop with an error when the script would keep more
                         than N bytes in strings and arrays (default 256M;
                         at least 1M)
  --encoding E           utf8 (default) or cp437: how the script's bytes are read
  --max-script-size N    refuse a SCRIPT longer than N bytes (default 16M;
                         K, M and G multiply by 1024, 1024^2, 1024^3)
  --max-trace-size N     end the run when the trace would pass N bytes
                         (default 64M)
  --max-record-size N    end the run when the recording would pass N bytes
                         (default 64M)

options of test:
  --update               write the expected files from the runs instead
                         (NAME.out when the script printed, NAME.trace only
                         when it exists), and say which changed; test
                         writes no file through a symbolic link (one there
                         fails its script)
  --jobs N               run N scripts at once (default: one per processor)
  --junit FILE           also write the results as JUnit XML
  --png-diff DIR         for each differing screen, write DIR/NAME.png
                         (a checkpoint's DIR/NAME-N.png): expected, this
                         run and the difference under labels, the changed
                         cells outlined
  --timeout SECONDS      fail a script still running after SECONDS
                         (default 60)
  --max-steps N, --max-memory N, --max-trace-size N, --max-script-size N
                         bounds of every run (defaults as for run); a
                         script's args line may lower them, not raise them

An --output or --trace file is replaced only once the run has written all
of it, never when it is the SCRIPT; a run stopped by a script error writes
its trace up to the error and no dump. When headless, INKEY answers with the
--keys in order, then 0 at once; INKEY(0), which waits for a key, is an
error once they are spent (unless --end-when-input-spent).

key names in --keys (any case), with the codes INKEY returns:
)" + key_names_help("  ") +
         R"(
exit status: 0 when the script ends or QUITs, 1 on a script error (at its
line and column), 2 on wrong usage or a file that cannot be read or written;
test: 0 when every script passed, 1 when any failed, 2 on wrong usage.
)";
}

}  // namespace textvid::command
