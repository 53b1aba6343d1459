#include "fuzz/checked_module.hpp"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "binding/call.hpp"
#include "fuzz/watched_string.hpp"
#include "module/module.hpp"
#include "platform/far_pointer.hpp"
#include "platform/screen_geometry.hpp"
#include "value_text.hpp"

namespace textvid::fuzz {
namespace {

using binding::Value;

// Equal kinds and contents; numbers bit for bit, so NaN equals itself.
bool same_value(const Value& a, const Value& b) {
  if (a.is_number() && b.is_number()) {
    return std::bit_cast<std::uint64_t>(a.number()) == std::bit_cast<std::uint64_t>(b.number());
  }
  return a == b;
}

std::string mismatch(const char* what, const Value& actual, const Value& expected) {
  return std::string(what) + " is " + value_text(actual) + ", expected " + value_text(expected);
}

// Host-set machine state that no call may change.
struct HostState {
  std::uint8_t mode, shift_flags;
  bool mouse_installed;
  platform::MouseDriver::State mouse;

  explicit HostState(platform::Machine& machine)
      : mode(machine.video().mode()),
        shift_flags(machine.keyboard().shift_flags()),
        mouse_installed(machine.mouse().installed()),
        mouse(machine.mouse().state()) {}
  bool operator==(const HostState& other) const {
    return mode == other.mode && shift_flags == other.shift_flags &&
           mouse_installed == other.mouse_installed && mouse.buttons == other.mouse.buttons &&
           mouse.x == other.mouse.x && mouse.y == other.mouse.y;
  }
};

}  // namespace

CheckedModule::CheckedModule(const binding::NameTable& names) : names_(names) {
  for (std::size_t i = 0; i < function_names.size(); ++i) {
    functions_[i] = names.resolve(function_names[i]);
  }
  restart();
}

void CheckedModule::restart() {
  guarded_.rebuild();
  module::start_on(guarded_.machine().pc());
  guarded_.machine().trace_to(this);
  const auto window = guarded_.machine().memory().window();
  std::copy(window.begin(), window.end(), expected_window_->begin());
  segment_.reset();
  mouse_found_ = false;
  bad_trace_line_.reset();
  variables_.fill(Value());
  expected_variables_.fill(Value());
}

CheckedModule::~CheckedModule() { guarded_.machine().trace_to(nullptr); }

void CheckedModule::line(std::string_view text) {
  const bool well_formed = (text.size() == 16 || text.size() == 43) && text.starts_with("INT ") &&
                           text.substr(6, 5) == "h AX=";
  if (!well_formed && !bad_trace_line_) bad_trace_line_ = std::string(text);
}

void CheckedModule::set_mode(std::uint8_t mode) { guarded_.machine().video().set_mode(mode); }

void CheckedModule::set_mouse_installed(bool installed) {
  guarded_.machine().mouse().set_installed(installed);
}

void CheckedModule::set_mouse_state(platform::MouseDriver::State state) {
  guarded_.machine().mouse().set_state(state);
}

void CheckedModule::set_shift_flags(std::uint8_t flags) {
  guarded_.machine().keyboard().set_shift_flags(flags);
}

void CheckedModule::assign(int variable, Value value) {
  Value& slot = variables_.at(static_cast<std::size_t>(variable));
  slot = std::move(value);
  if (slot.is_string()) watch_spare_capacity(slot.string());
  expected_variables_[static_cast<std::size_t>(variable)] = slot;
}

const Value& CheckedModule::argument(int position) const {
  static const Value nil;
  const auto index = static_cast<std::size_t>(position - 1);
  if (index >= arguments_.size() || slots_[index] == nullptr) return nil;
  return slots_[index]->read_through();
}

std::int16_t CheckedModule::int_argument(int position) const {
  const Value& value = argument(position);
  return value.is_number() ? binding::to_int16(value.number()) : 0;
}

std::string_view CheckedModule::text_argument(int position) const {
  const Value& value = argument(position);
  return value.is_string() ? std::string_view(value.string()) : std::string_view();
}

Edges CheckedModule::edges() const {
  return {int_argument(1), int_argument(2), int_argument(3), int_argument(4)};
}

Value* CheckedModule::expected_target(int position) {
  const auto index = static_cast<std::size_t>(position - 1);
  if (index >= arguments_.size()) return nullptr;
  const Argument& a = arguments_[index];
  switch (a.kind) {
    case Argument::Kind::value: return &expected_temporaries_[index];
    case Argument::Kind::lent:
    case Argument::Kind::reference:
      return &expected_variables_[static_cast<std::size_t>(a.variable)];
    default: return nullptr;
  }
}

std::optional<Function> CheckedModule::resolve(std::string_view name) const {
  const binding::NativeFunction function = names_.resolve(name);
  const auto known = std::find(functions_.begin(), functions_.end(), function);
  if (function == nullptr || known == functions_.end()) return std::nullopt;
  return static_cast<Function>(known - functions_.begin());
}

CheckedModule::Outcome CheckedModule::call(std::string_view name,
                                           std::span<const Argument> arguments) {
  const std::optional<Function> resolved = resolve(name);
  if (!resolved) {
    if (names_.resolve(name) == nullptr) return {};
    return {std::nullopt, describe(name, arguments) + ": resolves to none of the twelve"};
  }
  const Function called = *resolved;
  const binding::NativeFunction function = functions_[static_cast<std::size_t>(called)];

  arguments_ = arguments.first(std::min(arguments.size(), max_arguments));
  for (std::size_t i = 0; i < arguments_.size(); ++i) {
    const Argument& a = arguments_[i];
    Value& temporary = temporaries_[i];
    Value* variable = &variables_.at(static_cast<std::size_t>(a.variable));
    temporary = Value();
    slots_[i] = &temporary;
    switch (a.kind) {
      case Argument::Kind::missing: slots_[i] = nullptr; break;
      case Argument::Kind::value: temporary = a.value; break;
      case Argument::Kind::lent: slots_[i] = variable; break;
      case Argument::Kind::reference:
        temporary = binding::Value(binding::Reference{variable});
        break;
      case Argument::Kind::null_reference: temporary = binding::Value(binding::Reference{}); break;
    }
    if (temporary.is_string()) watch_spare_capacity(temporary.string());
    expected_temporaries_[i] = temporary;
  }

  const Expected expected = expect(called);
  const HostState host(guarded_.machine());
  Value result;
  binding::invoke(function, std::span(slots_).first(arguments_.size()), result);
  std::optional<std::string> fault = check(expected);
  if (!fault && !(HostState(guarded_.machine()) == host)) {
    fault = "the machine's mode, shift flags or mouse changed";
  }
  if (!fault && bad_trace_line_) fault = "a malformed trace line: " + printable(*bad_trace_line_);
  if (!fault && !same_value(result, expected.result)) {
    fault = mismatch("the result", result, expected.result);
  }
  arguments_ = {};
  if (fault) return {called, describe(name, arguments) + ": " + *fault};
  return {called, std::nullopt};
}

CheckedModule::Expected CheckedModule::expect(Function function) {
  platform::Machine& machine = guarded_.machine();
  const bool installed = machine.mouse().installed();
  Expected e;
  e.hide_counter = machine.mouse().hide_counter();
  Window& window = *expected_window_;

  // The screen functions other than FACESCROLL find video memory on first
  // use, by the mode of that moment, and keep it.
  if (function <= Function::restore_screen && !segment_) {
    segment_ = machine.video().mode() == platform::monochrome_mode ? platform::monochrome_segment
                                                                   : platform::colour_segment;
  }
  const CellSpace space(segment_.value_or(platform::colour_segment));
  const auto byte_argument = [&](int position) {
    return static_cast<std::uint8_t>(int_argument(position));
  };
  // SHOW and SHOWFORMAT read their text up to its NUL.
  const std::string_view text = text_argument(3).substr(0, text_argument(3).find('\0'));

  switch (function) {
    case Function::show:
      expect_text_run(window, space, int_argument(1), int_argument(2), text, text.size(),
                      byte_argument(4));
      break;
    case Function::show_format: {
      const std::int16_t width = int_argument(4);
      expect_text_run(window, space, int_argument(1), int_argument(2), text,
                      width >= 1 ? static_cast<std::size_t>(width) : text.size(), byte_argument(5));
      break;
    }
    case Function::box: e.box.emplace(edges(), text_argument(5), byte_argument(6)); break;
    case Function::box_attr: expect_attributes(window, space, edges(), byte_argument(5)); break;
    case Function::save_screen:
      if (Value* buffer = expected_target(5); buffer != nullptr && buffer->is_string()) {
        expect_save(window, space, edges(), buffer->string());
      }
      break;
    case Function::restore_screen: expect_restore(window, space, edges(), text_argument(5)); break;
    case Function::scroll_screen: {
      const auto lines = static_cast<std::int8_t>(int_argument(6));
      expect_scroll(window, machine.video().mode() == platform::monochrome_mode ? 0 : 0x8000,
                    lines > 0 ? ScrollDirection::up : ScrollDirection::down,
                    static_cast<std::uint8_t>(lines > 0 ? lines : -lines), byte_argument(5),
                    byte_argument(1), byte_argument(2), byte_argument(3), byte_argument(4));
      break;
    }
    case Function::mouse_reset:
      mouse_found_ = installed;
      if (installed) e.hide_counter = -1;
      e.result = binding::Value(installed ? 1 : 0);
      break;
    case Function::mouse_show:
      if (mouse_found_ && installed && e.hide_counter < 0) ++e.hide_counter;
      break;
    case Function::mouse_hide:
      if (mouse_found_ && installed) --e.hide_counter;
      break;
    case Function::mouse_read: {
      const platform::MouseDriver::State state =
          installed ? machine.mouse().state() : platform::MouseDriver::State{};
      // The cell under the pointer: signed pixels over 8, toward zero.
      const int row = static_cast<std::int16_t>(state.y) / platform::pixels_per_cell;
      const int column = static_cast<std::int16_t>(state.x) / platform::pixels_per_cell;
      for (const auto& [position, cell] : {std::pair{1, row}, std::pair{2, column}}) {
        const auto index = static_cast<std::size_t>(position - 1);
        if (index < arguments_.size() && arguments_[index].kind == Argument::Kind::reference) {
          *expected_target(position) = binding::Value(cell);
        }
      }
      e.result = binding::Value(static_cast<std::int16_t>(state.buttons));
      break;
    }
    case Function::alt_key: {
      // Alt held, and neither Ctrl nor a Shift key.
      const int held = machine.keyboard().shift_flags() & platform::shift_flag::shift_keys;
      e.result = binding::Value(held == platform::shift_flag::alt ? 1 : 0);
      break;
    }
  }
  return e;
}

std::optional<std::string> CheckedModule::check(const Expected& expected) {
  if (!guarded_.guards_intact()) return "a guard beside the machine was overwritten";
  if (std::optional<std::string> fault = check_video_memory(expected)) return fault;
  platform::Machine& machine = guarded_.machine();
  if (machine.mouse().hide_counter() != expected.hide_counter) {
    char why[64];
    std::snprintf(why, sizeof why, "the hide counter is %lld, expected %lld",
                  static_cast<long long>(machine.mouse().hide_counter()),
                  static_cast<long long>(expected.hide_counter));
    return why;
  }
  return check_values();
}

std::optional<std::string> CheckedModule::check_video_memory(const Expected& expected) {
  const auto actual = guarded_.machine().memory().window();
  Window& window = *expected_window_;
  if (expected.box) {
    // Blocks that compare equal need no closer look.
    constexpr std::size_t block = 64;
    const CellSpace space(*segment_);
    for (std::size_t first = 0; first < window.size(); first += block) {
      if (std::memcmp(&actual[first], &window[first], block) == 0) continue;
      for (std::size_t i = first; i < first + block; ++i) {
        if (actual[i] == window[i]) continue;
        if (auto why = expected.box->refuse(space, i, actual[i])) return why;
        window[i] = actual[i];
      }
    }
    return std::nullopt;
  }
  if (std::memcmp(actual.data(), window.data(), window.size()) == 0) return std::nullopt;
  std::size_t i = 0;
  while (actual[i] == window[i]) ++i;
  char why[80];
  std::snprintf(why, sizeof why, "video memory at %05zXh is %02Xh, expected %02Xh",
                platform::VideoMemory::window_start + i, unsigned{actual[i]}, unsigned{window[i]});
  return why;
}

std::optional<std::string> CheckedModule::check_values() const {
  const auto check_one = [](const char* what, const Value& actual,
                            const Value& expected) -> std::optional<std::string> {
    if (!same_value(actual, expected)) return mismatch(what, actual, expected);
    if (actual.is_string() && !spare_capacity_intact(actual.string())) {
      return std::string(what) + ": a byte past its end was overwritten";
    }
    return std::nullopt;
  };
  static constexpr const char* argument_names[max_arguments] = {
      "argument 1", "argument 2", "argument 3", "argument 4", "argument 5",
      "argument 6", "argument 7", "argument 8", "argument 9", "argument 10"};
  static constexpr const char* variable_names[variable_count] = {"v0", "v1", "v2", "v3"};
  for (std::size_t i = 0; i < arguments_.size(); ++i) {
    if (auto fault = check_one(argument_names[i], temporaries_[i], expected_temporaries_[i])) {
      return fault;
    }
  }
  for (std::size_t v = 0; v < variables_.size(); ++v) {
    if (auto fault = check_one(variable_names[v], variables_[v], expected_variables_[v])) {
      return fault;
    }
  }
  return std::nullopt;
}

std::string CheckedModule::describe(std::string_view name, std::span<const Argument> arguments) {
  std::string text = printable(name) + "(";
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) text += ", ";
    const Argument& a = arguments[i];
    const std::string variable = "v" + std::to_string(a.variable);
    switch (a.kind) {
      case Argument::Kind::missing: break;
      case Argument::Kind::value: text += value_text(a.value); break;
      case Argument::Kind::lent: text += variable; break;
      case Argument::Kind::reference: text += "@" + variable; break;
      case Argument::Kind::null_reference: text += "@(nothing)"; break;
    }
  }
  return text + ")";
}

}  // namespace textvid::fuzz
