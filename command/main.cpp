// textvid: runs application scripts against the screen module on an
// emulated PC.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "demo_script.hpp"
#include "file_error.hpp"
#include "options.hpp"
#include "output_file.hpp"
#include "script_file.hpp"
#include "session.hpp"

namespace {

using textvid::command::Action;
using textvid::command::Options;

std::string display_name(const std::string& path) { return path == "-" ? "<stdin>" : path; }

// A file the run writes must not be the script it reads, through any
// link, nor the other file it writes.
void refuse_to_overwrite(const Options& options, const std::optional<textvid::command::FileId>& script) {
  using textvid::command::UsageError;
  const auto id = [](const std::optional<std::string>& path) {
    return path && *path != "-" ? textvid::command::file_id(*path) : std::nullopt;
  };
  const auto output = id(options.output_path), trace = id(options.trace_path);
  if (script && output == script) throw UsageError("--output " + *options.output_path + " is the script");
  if (script && trace == script) throw UsageError("--trace " + *options.trace_path + " is the script");
  if (options.output_path && options.output_path != "-" &&
      (options.output_path == options.trace_path || (output && output == trace))) {
    throw UsageError("--output and --trace name the same file");
  }
}

int run(const Options& options) {
  switch (options.action) {
    case Action::help: std::fputs(textvid::command::help_text, stdout); return 0;
    case Action::version: std::puts("textvid 0.1.0"); return 0;
    case Action::demo:
      return textvid::command::run_session(options, "demo.prg", std::string(textvid::command::demo_script()));
    case Action::check:
    case Action::run: break;
  }
  const textvid::command::ScriptFile script =
      textvid::command::read_script(options.script_path, options.max_script_bytes);
  const std::string name = display_name(options.script_path);
  if (options.action == Action::check) return textvid::command::check_script(options, name, script.bytes);
  refuse_to_overwrite(options, script.id);
  return textvid::command::run_session(options, name, script.bytes);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    const int status = run(textvid::command::parse_options(arguments));
    // A run succeeds only once its `?` lines and dump are out; a run that
    // failed has said so already.
    if (status == 0) textvid::command::finish_standard_output();
    return status;
  } catch (const textvid::command::UsageError& error) {
    std::fprintf(stderr, "textvid: %s (see textvid --help)\n", error.what());
  } catch (const textvid::command::FileError& error) {
    std::fprintf(stderr, "textvid: %s\n", error.what());
  }
  return 2;
}
