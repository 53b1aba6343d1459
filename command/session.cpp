#include "session.hpp"

#include <chrono>
#include <cstdio>
#include <optional>

#include "compiler/compile_error.hpp"
#include "dump.hpp"
#include "headless_console.hpp"
#include "memory_reserve.hpp"
#include "module/module.hpp"
#include "output_file.hpp"
#include "platform/machine.hpp"
#include "printer_file.hpp"
#include "program/program.hpp"
#include "recording.hpp"
#include "temporary_files.hpp"
#include "term/live.hpp"
#include "trace_file.hpp"

namespace textvid::command {
namespace {

program::Program load(const Options& options, const std::vector<codegen::Source>& sources) {
  codegen::LoadOptions load_options;
  load_options.encoding = options.encoding;
  return program::load_program(sources, load_options, options.arguments);
}

vm::Limits limits_of(const Options& options, std::optional<std::uint64_t> max_steps) {
  vm::Limits limits;
  limits.max_steps = max_steps;
  limits.max_memory = options.max_memory;
  return limits;
}

void set_up(platform::Machine& machine, const Options& options) {
  machine.video().set_mode(options.mode);
  machine.mouse().set_installed(options.mouse_installed);
  machine.mouse().set_state(options.mouse);
  machine.keyboard().set_shift_flags(options.shift_flags);
}

void report(const std::string& line) {
  std::fflush(stdout);  // the script's `?` lines come first
  std::fprintf(stderr, "%s\n", line.c_str());
}

// What a run may still allocate, between a failed allocation and the
// statement that reports it: a few hundred statements' worth.
constexpr std::size_t memory_reserve_bytes = 64 << 20;

}  // namespace

int run_session(const Options& options, const std::vector<codegen::Source>& sources) {
  const MemoryReserve reserve(memory_reserve_bytes);
  platform::Machine machine;
  set_up(machine, options);
  if (!prepare_dump(options)) return 2;
  try {
    const program::Program program = load(options, sources);
    // The files are made only once the script has loaded, and replace what
    // is there only when committed.
    const bool live = !options.headless && term::can_run_live();
    // Headless, nothing else watches the ending signals: the files half
    // written go with the process. (Live, the terminal's own watch takes
    // them while the run lasts, to give the terminal back first.)
    if (!live) remove_temporaries_on_ending_signals();
    std::optional<TraceFile> trace;
    if (options.trace_path) trace.emplace(*options.trace_path, options.max_trace_bytes);
    // The person at the terminal saw the screen: a live run dumps only into a file.
    std::optional<OutputFile> dump;
    if (options.dump != DumpFormat::none && (!live || options.output_path)) {
      dump.emplace(options.output_path.value_or("-"), stdout, "standard output");
    }
    std::optional<Recording> recording;
    if (options.record_path) recording.emplace(*options.record_path, options.max_record_bytes);
    std::optional<PrinterFile> printer;
    if (options.printer_path) printer.emplace(*options.printer_path);
    PrinterFile* const printing = printer ? &*printer : nullptr;
    machine.trace_to(trace ? &*trace : nullptr);
    module::start_on(machine.pc());
    const TraceFile* const traced = trace ? &*trace : nullptr;
    const Recording* const recorded = recording ? &*recording : nullptr;

    // The recording's clock: the time since the start when live, a fixed
    // step per INKEY when headless.
    const auto started = std::chrono::steady_clock::now();
    double headless_seconds = 0;
    auto now = [&] {
      return live
                 ? std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()
                 : headless_seconds;
    };
    auto record = [&] {
      if (recording)
        recording->frame(machine.video().displayed_page(), machine.video().mode(), now());
    };
    // The last frame a step after the last INKEY; the file put in place.
    auto finish_recording = [&] {
      if (!recording) return;
      headless_seconds += Recording::headless_step_seconds;
      record();
      recording->commit();
    };
    record();
    try {
      if (live) {
        term::FrameWatcher drawn;
        if (recording)
          drawn = [&](display::Page page, int mode) { recording->frame(page, mode, now()); };
        term::run_live(
            machine,
            [&](binding::Console& terminal) {
              TraceCheckingConsole checking(terminal, traced, recorded);
              PrinterConsole console(checking, printing);
              program::run_program(program, console, limits_of(options, options.max_steps));
              return 0;
            },
            drawn);
      } else {
        // A checkpoint's screen goes out before the final one, in the same format.
        auto snap = [&] {
          if (dump)
            dump->write(
                dump_bytes(machine.video().displayed_page(), machine.video().mode(), options.dump));
        };
        HeadlessConsole headless(options.keys, machine, options.end_when_input_spent,
                                 {.on_inkey =
                                      [&] {
                                        headless_seconds += Recording::headless_step_seconds;
                                        record();
                                      },
                                  .on_snap = snap});
        TraceCheckingConsole checking(headless, traced, recorded);
        PrinterConsole console(checking, printing);
        try {
          program::run_program(
              program, console,
              limits_of(options, options.max_steps.value_or(default_headless_max_steps)));
        } catch (const InputSpent&) {
          // The script waits for a person, and the keys are spent: its end.
        }
        headless.take_remaining_snaps();
      }
    } catch (const program::RunError& error) {
      // A failed trace or recording, the first failure, is what ends the run.
      if (trace) trace->check();
      if (recording) recording->check();
      report(error.what());
      // The trace and the recording of a run that stopped at an error show
      // it up to the error.
      if (trace) trace->commit();
      if (printer) printer->commit();
      finish_recording();
      return 1;
    }
    if (trace) trace->check();  // before any dump reaches standard output
    if (recording) recording->check();
    finish_recording();
    if (dump)
      dump->write(
          dump_bytes(machine.video().displayed_page(), machine.video().mode(), options.dump));
    // The dump's file last: whenever the status is not 0, --output is as it was.
    if (trace) trace->commit();
    if (printer) printer->commit();
    if (dump) dump->commit();
    return 0;
  } catch (const compiler::CompileError& error) {  // from loading
    report(error.what());
    return 1;
  } catch (const std::runtime_error&
               error) {  // a file, a picture, a terminal the live view cannot drive
    report("textvid: " + std::string(error.what()));
    return 2;
  }
}

int check_script(const Options& options, const std::vector<codegen::Source>& sources) {
  try {
    // A call of a routine no file defines fails only when reached, as in
    // the original runtime: a warning here, not an error.
    const std::string& file = sources.front().name;
    for (const std::string& name : program::undefined_routines(load(options, sources))) {
      std::fprintf(stderr, "%s: warning: no file defines %s, which is called\n", file.c_str(),
                   name.c_str());
    }
  } catch (const compiler::CompileError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}

}  // namespace textvid::command
