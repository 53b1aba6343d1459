// INKEY, the console of the run reached through its host, and QUIT. (`?`
// and `??` are the screen's, crt/, which hands their text to the host.)
#include <array>

#include "natives.hpp"
#include "run_host.hpp"

namespace textvid::program {
namespace {

// INKEY([seconds]): no argument does not wait, 0 waits for a key, more
// waits up to that long.
void inkey(vm::Run& run, vm::Args& args) {
  binding::KeyWait wait;
  const vm::Item& seconds = args[0];
  if (seconds.is_number() && seconds.number() == 0) {
    wait.kind = binding::KeyWait::Kind::forever;
  } else if (seconds.is_number() && seconds.number() > 0) {
    wait.kind = binding::KeyWait::Kind::seconds;
    wait.seconds = seconds.number();
  }
  RunHost& host = host_of(run);
  host.end_line();  // what was printed shows before the program waits
  int key = 0;
  try {
    key = host.console().inkey(wait);
  } catch (const binding::NativeError& error) {
    vm::ErrorSpec spec;
    spec.description = error.what();
    args.set_result(run.raise(std::move(spec)));
    return;
  }
  args.set_result(vm::Item::integer(key));
}

// QUIT (std.ch makes it __Quit()): the program ends here, as at its
// last statement; run_program() catches what this throws.
void quit(vm::Run&, vm::Args&) { throw QuitRequested{}; }

constexpr std::array table{
    vm::NativeEntry{"__QUIT", quit},
    vm::NativeEntry{"INKEY", inkey},
};

}  // namespace

std::span<const vm::NativeEntry> host_functions() { return table; }

}  // namespace textvid::program
