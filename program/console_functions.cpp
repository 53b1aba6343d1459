// INKEY, LASTKEY, NEXTKEY and KEYBOARD, the console of the run reached
// through its host, and QUIT. (`?`
// and `??` are the screen's, crt/, which hands their text to the host.)
#include <array>
#include <optional>
#include <string_view>

#include "natives.hpp"
#include "run_host.hpp"

namespace textvid::program {
namespace {

// A key from the console as INKEY waits for it; a console that cannot
// give one (its keys spent headless) is an error at the call.
std::optional<int> console_key(vm::Run& run, vm::Args& args, binding::KeyWait wait) {
  RunHost& host = host_of(run);
  host.end_line();  // what was printed shows before the program waits
  try {
    return host.console().inkey(wait);
  } catch (const binding::NativeError& error) {
    vm::ErrorSpec spec;
    spec.description = error.what();
    args.set_result(run.raise(std::move(spec)));
    return std::nullopt;
  }
}

// INKEY([seconds]): no argument does not wait, 0 waits for a key, more
// waits up to that long. Keys KEYBOARD put ahead come first.
void inkey(vm::Run& run, vm::Args& args) {
  Typeahead& typeahead = host_of(run).typeahead();
  std::optional<int> key = typeahead.take();
  if (!key) {
    binding::KeyWait wait;
    const vm::Item& seconds = args[0];
    if (seconds.is_number() && seconds.number() == 0) {
      wait.kind = binding::KeyWait::Kind::forever;
    } else if (seconds.is_number() && seconds.number() > 0) {
      wait.kind = binding::KeyWait::Kind::seconds;
      wait.seconds = seconds.number();
    }
    key = console_key(run, args, wait);
    if (!key) return;
  }
  if (*key != 0) typeahead.last_key = *key;
  args.set_result(vm::Item::integer(*key));
}

// LASTKEY(): the last key INKEY took, 0 before any.
void lastkey(vm::Run& run, vm::Args& args) {
  args.set_result(vm::Item::integer(host_of(run).typeahead().last_key));
}

// NEXTKEY(): the key INKEY would take next, left for it; 0 when none waits.
void nextkey(vm::Run& run, vm::Args& args) {
  Typeahead& typeahead = host_of(run).typeahead();
  std::optional<int> key = typeahead.next();
  if (!key) {
    key = console_key(run, args, {});
    if (!key) return;
    if (*key != 0) typeahead.put_back(*key);
  }
  args.set_result(vm::Item::integer(*key));
}

// __KEYBOARD([cText]) (KEYBOARD, CLEAR TYPEAHEAD): the keys waiting
// dropped, then cText's bytes put ahead, as many as SET TYPEAHEAD holds.
void keyboard(vm::Run& run, vm::Args& args) {
  RunHost& host = host_of(run);
  const double room = host.kept(runtime::SetNumber::TYPEAHEAD).number;
  const std::string_view text = args[0].is_string() ? args[0].text() : std::string_view{};
  run.charge_work(text.size());
  host.typeahead().replace(text, room > 0 ? static_cast<std::size_t>(room) : 0);
}

// QUIT (std.ch makes it __Quit()): the program ends here, as at its
// last statement; run_program() catches what this throws.
void quit(vm::Run&, vm::Args&) { throw QuitRequested{}; }

constexpr std::array table{
    vm::NativeEntry{"__QUIT", quit},         vm::NativeEntry{"INKEY", inkey},
    vm::NativeEntry{"LASTKEY", lastkey},     vm::NativeEntry{"NEXTKEY", nextkey},
    vm::NativeEntry{"__KEYBOARD", keyboard},
};

}  // namespace

std::span<const vm::NativeEntry> host_functions() { return table; }

}  // namespace textvid::program
