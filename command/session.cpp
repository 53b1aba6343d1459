#include "session.hpp"

#include <cstdio>
#include <memory>

#include "binding/name_table.hpp"
#include "dump.hpp"
#include "headless_console.hpp"
#include "module/module.hpp"
#include "platform/machine.hpp"
#include "script/interpreter.hpp"
#include "script/load.hpp"
#include "script/runtime_functions.hpp"
#include "term/live.hpp"
#include "trace_file.hpp"

namespace textvid::command {
namespace {

binding::NameTable all_functions() {
  binding::NameTable names;
  module::register_functions(names);
  script::register_runtime_functions(names);
  return names;
}

void set_up(platform::Machine& machine, const Options& options) {
  machine.video().set_mode(options.mode);
  machine.mouse().set_installed(options.mouse_installed);
  machine.mouse().set_state(options.mouse);
  machine.keyboard().set_shift_flags(options.shift_flags);
}

}  // namespace

int run_session(const Options& options, const std::string& file, const std::string& source) {
  platform::Machine machine;
  set_up(machine, options);
  if (!prepare_dump(options)) return 2;
  std::unique_ptr<TraceFile> trace;
  try {
    if (options.trace_path) trace = std::make_unique<TraceFile>(*options.trace_path);
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "textvid: %s\n", error.what());
    return 2;
  }
  machine.trace_to(trace.get());
  module::start_on(machine.pc());

  const binding::NameTable names = all_functions();
  try {
    script::Program program = script::load(file, source, options.encoding, names);
    if (!options.headless && term::can_run_live()) {
      term::run_live(machine, [&](script::Console& console) {
        script::run(program, console, {.max_steps = options.max_steps, .max_memory = options.max_memory});
        return 0;
      });
      // The person at the terminal saw the screen: a dump only into a file.
      if (!options.output_path) return 0;
      return write_dump(machine.video().displayed_page(), machine.video().mode(), options);
    }
    HeadlessConsole console(options.keys);
    script::run(program, console, {.max_steps = options.max_steps, .max_memory = options.max_memory});
  } catch (const script::ScriptError& error) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  } catch (const std::runtime_error& error) {  // a terminal the live view cannot drive
    std::fprintf(stderr, "textvid: %s\n", error.what());
    return 2;
  }
  return write_dump(machine.video().displayed_page(), machine.video().mode(), options);
}

int check_script(const Options& options, const std::string& file, const std::string& source) {
  try {
    script::load(file, source, options.encoding, all_functions());
  } catch (const script::ScriptError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}

}  // namespace textvid::command
