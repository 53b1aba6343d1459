#include "command/key_sequence.hpp"

#include <array>
#include <optional>

#include "charset/cp437.hpp"
#include "charset/utf8.hpp"
#include "command/options.hpp"
#include "platform/screen_geometry.hpp"
#include "term/key_codes.hpp"

namespace textvid::command {
namespace {

namespace key = term::key;

// The keys of one name each; the codes are those the PC BIOS gives the
// runtime's INKEY.
struct NamedKey {
  std::string_view name;
  int code;
};
constexpr std::array named_keys{
    NamedKey{"Enter", key::enter},
    NamedKey{"Esc", key::escape},
    NamedKey{"Backspace", key::backspace},
    NamedKey{"Tab", key::tab},
    NamedKey{"Space", ' '},
    NamedKey{"Up", key::up},
    NamedKey{"Down", key::down},
    NamedKey{"Left", key::left},
    NamedKey{"Right", key::right},
    NamedKey{"Home", key::home},
    NamedKey{"End", key::end},
    NamedKey{"PgUp", key::page_up},
    NamedKey{"PgDn", key::page_down},
    NamedKey{"Ins", key::insert},
    NamedKey{"Del", key::del},
};

// The modifier prefixes a name may start with, in any order.
struct ModifierName {
  std::string_view prefix;
  bool term::Modifiers::*held;
};
constexpr std::array modifier_names{
    ModifierName{"Shift+", &term::Modifiers::shift},
    ModifierName{"Ctrl+", &term::Modifiers::ctrl},
    ModifierName{"Alt+", &term::Modifiers::alt},
};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// F1 to F12's number in `name` ("F7"), or 0.
int function_number(std::string_view name) {
  if (name.size() < 2 || name.size() > 3 || lower(name[0]) != 'f') return 0;
  const std::string_view digits = name.substr(1);
  if (digits.find_first_not_of("0123456789") != std::string_view::npos || digits[0] == '0')
    return 0;
  const int number = std::stoi(std::string(digits));
  return number <= 12 ? number : 0;
}

// A key without modifiers: a named key or F1 to F12.
std::optional<int> plain_key(std::string_view name) {
  for (const NamedKey& named : named_keys) {
    if (same_name(name, named.name)) return named.code;
  }
  if (const int number = function_number(name)) return key::function_key(number);
  return std::nullopt;
}

// A name: modifiers, then a key. With modifiers the key is a named key or
// a function key whose combination has a code of its own, a letter with
// Ctrl or Alt alone, or a digit with Alt alone.
std::optional<int> key_named(std::string_view name) {
  term::Modifiers held;
  bool any = false;
  for (bool found = true; found;) {
    found = false;
    for (const ModifierName& modifier : modifier_names) {
      const std::string_view prefix = modifier.prefix;
      if (name.size() > prefix.size() && same_name(name.substr(0, prefix.size()), prefix) &&
          !(held.*modifier.held)) {
        held.*modifier.held = found = any = true;
        name.remove_prefix(prefix.size());
      }
    }
  }
  if (const std::optional<int> code = plain_key(name)) {
    const int combined = key::with_modifiers(*code, held);
    if (any && combined == *code) return std::nullopt;  // no code of its own
    return combined;
  }
  if (name.size() != 1) return std::nullopt;
  const char c = lower(name[0]);
  const bool only_ctrl = held.ctrl && !held.alt && !held.shift;
  const bool only_alt = held.alt && !held.ctrl && !held.shift;
  if (only_ctrl && c >= 'a' && c <= 'z') return c - 'a' + 1;
  if (only_alt) return key::alt_key(static_cast<char32_t>(c));
  return std::nullopt;
}

// The mouse at a cell: VERB@ROW:COL[:BUTTON], the pointer at the cell's
// top left pixel.
void add_mouse(std::string_view item, std::vector<InputStep>& steps) {
  const std::size_t at = item.find('@');
  const std::string_view verb = item.substr(0, at);
  const auto parts = split(item.substr(at + 1), ':');
  if (parts.size() < 2 || parts.size() > 3) {
    throw UsageError("--keys: " + std::string(item) + " is not VERB@ROW:COL[:BUTTON]");
  }
  const std::string option = "--keys " + std::string(item) + ":";
  const int row = static_cast<int>(parse_number(parts[0], 0, platform::screen_rows - 1, option));
  const int column =
      static_cast<int>(parse_number(parts[1], 0, platform::screen_columns - 1, option));
  std::uint16_t button = 1;
  if (parts.size() == 3) {
    if (same_name(parts[2], "left")) button = 1;
    else if (same_name(parts[2], "right")) button = 2;
    else if (same_name(parts[2], "middle")) button = 4;
    else throw UsageError("--keys: " + std::string(item) + ": the button is left, right or middle");
  }
  InputStep step{.kind = InputStep::Kind::mouse,
                 .x = static_cast<std::uint16_t>(column * platform::pixels_per_cell),
                 .y = static_cast<std::uint16_t>(row * platform::pixels_per_cell)};
  if (same_name(verb, "move")) {
    steps.push_back(step);
  } else if (same_name(verb, "press")) {
    step.pressed = button;
    steps.push_back(step);
  } else if (same_name(verb, "release")) {
    step.released = button;
    steps.push_back(step);
  } else if (same_name(verb, "click")) {  // two steps, so a polling script sees the press
    step.pressed = button;
    steps.push_back(step);
    step.pressed = 0;
    step.released = button;
    steps.push_back(step);
  } else {
    throw UsageError("--keys: " + std::string(item) +
                     ": the mouse moves with Move, Press, Release or Click");
  }
}

// "text": each character as its code page 437 byte.
void add_text(std::string_view text, std::vector<InputStep>& steps) {
  for (std::size_t at = 0; at < text.size();) {
    const std::optional<char32_t> character = charset::next_utf8(text, at);
    const std::optional<std::uint8_t> byte =
        character ? charset::from_unicode(*character) : std::nullopt;
    if (!byte) {
      throw UsageError("--keys: \"" + std::string(text) +
                       "\" holds a character code page 437 lacks");
    }
    steps.push_back({.kind = InputStep::Kind::key, .key = *byte});
  }
}

void add_item(std::string_view item, std::vector<InputStep>& steps) {
  if (item.empty()) throw UsageError("--keys: an empty item (two commas, or one at an end)");
  const char first = item[0];
  if ((first >= '0' && first <= '9') || first == '-') {
    steps.push_back({.kind = InputStep::Kind::key,
                     .key = static_cast<int>(parse_number(item, -32768, 32767, "--keys"))});
  } else if (same_name(item, "snap")) {
    steps.push_back({.kind = InputStep::Kind::snap});
  } else if (same_name(item, "AltDown") || same_name(item, "AltUp")) {
    steps.push_back({.kind = InputStep::Kind::alt, .alt_held = same_name(item, "AltDown")});
  } else if (item.find('@') != std::string_view::npos) {
    add_mouse(item, steps);
  } else if (const std::optional<int> code = key_named(item)) {
    steps.push_back({.kind = InputStep::Kind::key, .key = *code});
  } else {
    throw UsageError("--keys: unknown key '" + std::string(item) +
                     "' (textvid --help lists the names)");
  }
}

}  // namespace

std::vector<InputStep> parse_key_sequence(std::string_view text) {
  std::vector<InputStep> steps;
  if (text.empty()) return steps;
  // Items between commas; a comma inside quotes is typed.
  int snaps = 0;
  for (std::size_t at = 0;; ++at) {
    if (at < text.size() && text[at] == '"') {
      const std::size_t close = text.find('"', at + 1);
      if (close == std::string_view::npos) throw UsageError("--keys: a \" is not closed");
      add_text(text.substr(at + 1, close - at - 1), steps);
      at = close + 1;
      if (at < text.size() && text[at] != ',') {
        throw UsageError("--keys: a comma must follow the closing \"");
      }
    } else {
      const std::size_t end = std::min(text.find(',', at), text.size());
      add_item(text.substr(at, end - at), steps);
      at = end;
      if (steps.back().kind == InputStep::Kind::snap && ++snaps > most_checkpoints) {
        throw UsageError("--keys: more than " + std::to_string(most_checkpoints) + " snaps");
      }
    }
    if (at >= text.size()) return steps;
  }
}

std::string key_names_help(std::string_view indent) {
  std::vector<std::string> pieces;
  const auto piece = [&](std::string name, int code) {
    pieces.push_back(name + " " + std::to_string(code));
  };
  for (const NamedKey& named : named_keys) piece(std::string(named.name), named.code);
  // F1 to F12 with `prefix` held: F2 to F10 (F1 to F10 with a modifier)
  // run in one range.
  const auto function_keys = [&](const std::string& prefix, term::Modifiers held) {
    const auto code = [&](int number) {
      return std::to_string(key::with_modifiers(*key::function_key(number), held));
    };
    const int first = prefix.empty() ? 2 : 1;
    if (first == 2) piece("F1", *key::function_key(1));
    pieces.push_back(prefix + "F" + std::to_string(first) + " to " + prefix + "F10 " + code(first) +
                     " to " + code(10));
    for (int number = 11; number <= 12; ++number)
      pieces.push_back(prefix + "F" + std::to_string(number) + " " + code(number));
  };
  function_keys("", {});
  // Every combination with a code of its own, from the one table.
  for (const ModifierName& modifier : modifier_names) {
    term::Modifiers held;
    held.*modifier.held = true;
    const std::string prefix(modifier.prefix);
    for (const NamedKey& named : named_keys) {
      const int code = key::with_modifiers(named.code, held);
      if (code != named.code) piece(prefix + std::string(named.name), code);
    }
    function_keys(prefix, held);
  }
  pieces.push_back("Ctrl+A to Ctrl+Z 1 to 26");
  pieces.push_back("Alt+A to Alt+Z by the keyboard's rows (Alt+Q " +
                   std::to_string(*key::alt_key(U'Q')) + ", Alt+A " +
                   std::to_string(*key::alt_key(U'A')) + ", Alt+Z " +
                   std::to_string(*key::alt_key(U'Z')) + ")");
  pieces.push_back("Alt+1 to Alt+9 " + std::to_string(*key::alt_key(U'1')) + " to " +
                   std::to_string(*key::alt_key(U'9')));
  pieces.push_back("Alt+0 " + std::to_string(*key::alt_key(U'0')));
  std::string out, line(indent);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::string piece = pieces[i] + (i + 1 < pieces.size() ? "," : "");
    if (line.size() > indent.size() && line.size() + 1 + piece.size() > 78) {
      out += line + "\n";
      line = indent;
    }
    if (line.size() > indent.size()) line += " ";
    line += piece;
  }
  return out + line + "\n";
}

}  // namespace textvid::command
