// The module on a fresh emulated PC, called by name with any arguments,
// every call checked against what the module may and must do.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "binding/name_table.hpp"
#include "binding/value.hpp"
#include "fuzz/guarded_machine.hpp"
#include "fuzz/screen_model.hpp"
#include "module/functions.hpp"
#include "platform/mouse_driver.hpp"
#include "platform/trace.hpp"

namespace textvid::fuzz {

// The twelve functions, in the module's order, and their script names and
// argument counts.
#define TEXTVID_FUZZ_ENUMERATOR(name, folder, function, arguments) function,
enum class Function { TEXTVID_MODULE_FUNCTIONS(TEXTVID_FUZZ_ENUMERATOR) };
#undef TEXTVID_FUZZ_ENUMERATOR
#define TEXTVID_FUZZ_NAME(name, folder, function, arguments) std::string_view{#name},
inline constexpr std::array function_names = {TEXTVID_MODULE_FUNCTIONS(TEXTVID_FUZZ_NAME)};
#undef TEXTVID_FUZZ_NAME
#define TEXTVID_FUZZ_ARITY(name, folder, function, arguments) std::size_t{arguments},
inline constexpr std::array function_arity = {TEXTVID_MODULE_FUNCTIONS(TEXTVID_FUZZ_ARITY)};
#undef TEXTVID_FUZZ_ARITY

inline constexpr int variable_count = 4;
inline constexpr std::size_t max_arguments = 10;

// One argument as a script passes it: a value (number, string, NIL or
// logical), one of the variables lent as it is or passed by reference, a
// reference to nothing, or nothing at all (`f(1,,3)`).
struct Argument {
  enum class Kind { missing, value, lent, reference, null_reference };
  Kind kind = Kind::missing;
  binding::Value value;
  int variable = 0;
};

class CheckedModule : private platform::TraceSink {
 public:
  // Starts as restart() leaves it. `names` must hold the twelve functions
  // (under their own names) and outlive this object.
  explicit CheckedModule(const binding::NameTable& names);
  ~CheckedModule() override;
  CheckedModule(const CheckedModule&) = delete;
  CheckedModule& operator=(const CheckedModule&) = delete;

  // A fresh machine (driver installed, mode 3) installed, the module's
  // state forgotten, every variable NIL.
  void restart();

  // The host's side of the machine, changed between calls.
  void set_mode(std::uint8_t mode);
  void set_mouse_installed(bool installed);
  void set_mouse_state(platform::MouseDriver::State state);
  void set_shift_flags(std::uint8_t flags);
  // The machine itself, for a check of these checks that plays a host
  // changing it behind their back.
  platform::Machine& machine() { return guarded_.machine(); }
  // Variable `variable` (0 to 3) takes a number, string, NIL or logical.
  void assign(int variable, binding::Value value);

  // The function `name` resolves to, or none.
  std::optional<Function> resolve(std::string_view name) const;

  struct Outcome {
    std::optional<Function> called;    // none when the name resolves to nothing
    std::optional<std::string> fault;  // the first invariant the call broke
  };
  // Resolves `name` and, when it names a function, calls it with the first
  // max_arguments of `arguments`, then checks: the guards around the
  // machine, every byte of video memory, the machine's state and the mouse
  // hide counter, the service trace's lines, the result, and every argument and variable (kind,
  // length, bytes, the NUL after them and the spare bytes after that).
  Outcome call(std::string_view name, std::span<const Argument> arguments);

  // `NAME(1, "ab", @v0, v1, , NIL)` in script notation, for reports.
  static std::string describe(std::string_view name, std::span<const Argument> arguments);

 private:
  // What the call in progress must leave behind, besides video memory.
  struct Expected {
    binding::Value result;
    std::int64_t hide_counter = 0;
    std::optional<BoxFootprint> box;  // BOX: video memory checked by footprint
  };

  const binding::Value& argument(int position) const;
  std::int16_t int_argument(int position) const;
  std::string_view text_argument(int position) const;  // all its bytes; empty if none
  Edges edges() const;
  // The variable or temporary whose expected value mirrors what argument
  // `position` reads through, or null.
  binding::Value* expected_target(int position);

  Expected expect(Function function);
  std::optional<std::string> check(const Expected& expected);
  std::optional<std::string> check_video_memory(const Expected& expected);
  std::optional<std::string> check_values() const;
  // Every service call is traced as `INT 33h AX=0002h`, or with BX, CX and
  // DX as well; the first line that is neither is kept.
  void line(std::string_view text) override;

  const binding::NameTable& names_;
  std::array<binding::NativeFunction, function_names.size()> functions_{};
  GuardedMachine guarded_;
  std::unique_ptr<Window> expected_window_ = std::make_unique_for_overwrite<Window>();
  std::optional<std::uint16_t> segment_;  // video memory the module found, once it looked
  bool mouse_found_ = false;              // what the last MOUSEFACE answered
  std::optional<std::string> bad_trace_line_;

  std::array<binding::Value, variable_count> variables_, expected_variables_;
  std::array<binding::Value, max_arguments> temporaries_, expected_temporaries_;
  std::span<const Argument> arguments_;  // the call in progress
  std::array<binding::Value*, max_arguments> slots_{};
};

}  // namespace textvid::fuzz
