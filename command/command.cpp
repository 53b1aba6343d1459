#include "command/command.hpp"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "demo_script.hpp"
#include "file_error.hpp"
#include "output_file.hpp"
#include "script_file.hpp"
#include "script_list.hpp"
#include "session.hpp"
#include "version.hpp"

namespace textvid::command {
namespace {

std::string display_name(const std::string& path) { return path == "-" ? "<stdin>" : path; }

// A file the run writes must not be the script it reads, through any
// link, nor the other file it writes.
void refuse_to_overwrite(const Options& options, const std::optional<FileId>& script) {
  const auto id = [](const std::optional<std::string>& path) {
    return path && *path != "-" ? file_id(*path) : std::nullopt;
  };
  const auto output = id(options.output_path), trace = id(options.trace_path);
  if (script && output == script)
    throw UsageError("--output " + *options.output_path + " is the script");
  if (script && trace == script)
    throw UsageError("--trace " + *options.trace_path + " is the script");
  if (script && id(options.record_path) == script) {
    throw UsageError("--record " + *options.record_path + " is the script");
  }
  if (script && id(options.printer_path) == script) {
    throw UsageError("--printer " + *options.printer_path + " is the script");
  }
  // Two of the files on one: the one committed last would hold only its own.
  // A file not there yet is the same by its path, one there by its id.
  const auto same = [&](const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (!a || !b || *a == "-") return false;
    const auto normal = [](const std::string& path) {
      return std::filesystem::path(path).lexically_normal();
    };
    return normal(*a) == normal(*b) || (id(a) && id(a) == id(b));
  };
  if (same(options.output_path, options.trace_path))
    throw UsageError("--output and --trace name the same file");
  if (same(options.record_path, options.output_path))
    throw UsageError("--record and --output name the same file");
  if (same(options.record_path, options.trace_path))
    throw UsageError("--record and --trace name the same file");
  for (const auto& [other, name] :
       {std::pair{&options.output_path, "--output"}, std::pair{&options.trace_path, "--trace"},
        std::pair{&options.record_path, "--record"}}) {
    if (same(options.printer_path, *other))
      throw UsageError("--printer and " + std::string(name) + " name the same file");
  }
}

int run(const Options& options) {
  switch (options.action) {
    case Action::help: std::fputs(help_text().c_str(), stdout); return 0;
    case Action::version: std::printf("textvid %s\n", version); return 0;
    case Action::demo: return run_session(options, {{"demo.prg", std::string(demo_script())}});
    case Action::check:
    case Action::run: break;
  }
  // --max-script-size bounds each file and all of them together.
  std::uint64_t budget = options.max_script_bytes;
  std::vector<codegen::Source> sources;
  for (const std::string& path : script_files(options.script_paths)) {
    ScriptFile script = read_script(path, budget);
    budget -= script.bytes.size();
    if (options.action == Action::run) refuse_to_overwrite(options, script.id);
    sources.push_back({display_name(path), std::move(script.bytes)});
  }
  if (options.action == Action::check) return check_script(options, sources);
  return run_session(options, sources);
}

}  // namespace

int run_command(const std::vector<std::string>& arguments,
                const std::function<void(Options&)>& adjust) {
  try {
    Options options = parse_options(arguments);
    if (adjust) adjust(options);
    const int status = run(options);
    // A run succeeds only once its `?` lines and dump are out; a run that
    // failed has said so already.
    if (status == 0) finish_standard_output();
    return status;
  } catch (const UsageError& error) {
    std::fprintf(stderr, "textvid: %s (see textvid --help)\n", error.what());
  } catch (const FileError& error) {
    std::fprintf(stderr, "textvid: %s\n", error.what());
  }
  return 2;
}

}  // namespace textvid::command
