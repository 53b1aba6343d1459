#include "fuzz/command_check.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "command/command.hpp"
#include "command/options.hpp"

namespace textvid::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t max_arguments = 32;
constexpr std::size_t max_name_length = 32;
constexpr std::uint64_t max_steps = 64;
constexpr std::uint64_t max_bytes = 1 << 20;

// `text` without '/', its value (after the last '=') swapped for the path a
// token stands for; none when it could reach out of the folder. A token is
// the whole value, so no path is ever formed under /dev or /proc.
std::optional<std::string> confined(std::string_view text) {
  std::string out;
  std::copy_if(text.begin(), text.end(), std::back_inserter(out), [](char c) { return c != '/'; });
  const std::size_t equals = out.rfind('=');
  const std::size_t value = equals == std::string::npos ? 0 : equals + 1;
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> devices = {
      {{"@full", "/dev/full"},
       {"@zero", "/dev/zero"},
       {"@null", "/dev/null"},
       {"@mem", "/proc/self/mem"}}};
  for (const auto& [token, path] : devices) {
    if (std::string_view(out).substr(value) == token) out.replace(value, token.size(), path);
  }
  if (std::string_view(out).substr(value).starts_with("@dot")) out.replace(value, 4, "./");
  if (out.find("..") != std::string::npos) return std::nullopt;
  return out;
}

bool good_name(std::string_view name) {
  return !name.empty() && name.size() <= max_name_length &&
         name.find("..") == std::string_view::npos && name != "." &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
         });
}

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct FileKey {
  dev_t device;
  ino_t inode;
  friend bool operator==(const FileKey&, const FileKey&) = default;
};

std::optional<FileKey> key_of(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileKey{status.st_dev, status.st_ino};
}

// Points a standard descriptor elsewhere for the life of a run.
class Redirect {
 public:
  Redirect(int fd, const std::string& path, int flags) : fd_(fd), saved_(::dup(fd)) {
    const int other = ::open(path.c_str(), flags | O_CLOEXEC);
    ::dup2(other, fd_);
    ::close(other);
  }
  ~Redirect() {
    ::dup2(saved_, fd_);
    ::close(saved_);
  }
  Redirect(const Redirect&) = delete;
  Redirect& operator=(const Redirect&) = delete;

 private:
  int fd_;
  int saved_;
};

class InFolder {
 public:
  explicit InFolder(const fs::path& folder) : back_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~InFolder() { fs::current_path(back_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  fs::path back_;
};

// The folder's entries: every name, and the bytes of each regular file.
struct Snapshot {
  std::set<std::string> names;
  std::map<std::string, std::string> files;
};

Snapshot snapshot(const fs::path& folder) {
  Snapshot shot;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    shot.names.insert(name);
    std::error_code ignored;  // a link may loop
    if (entry.symlink_status(ignored).type() == fs::file_type::regular)
      shot.files[name] = contents(entry.path());
  }
  return shot;
}

// The folder entry a path given to the command names, if it names one.
std::string entry_name(const std::optional<std::string>& path) {
  if (!path || *path == "-") return {};
  const fs::path normal = fs::path(*path).lexically_normal();
  return normal.has_parent_path() ? std::string() : normal.string();
}

}  // namespace

std::optional<std::string> check_command(std::string_view input, const std::string& scratch) {
  const std::vector<std::string_view> parts = command::split(input, '\0');
  std::vector<std::string> arguments;
  for (std::string_view line : command::split(parts[0], '\n')) {
    if (arguments.size() == max_arguments) break;
    const auto argument = confined(line);
    if (!argument) return std::nullopt;
    arguments.push_back(*argument);
  }

  const fs::path folder = fs::path(scratch) / "folder";
  const std::string standard_input = (fs::path(scratch) / "stdin").string();
  fs::remove_all(folder);
  fs::create_directory(folder);
  std::ofstream(standard_input, std::ios::binary | std::ios::trunc);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::size_t newline = parts[i].find('\n');
    const std::string_view head = parts[i].substr(0, newline);
    const std::string_view body =
        newline == std::string_view::npos ? "" : parts[i].substr(newline + 1);
    const std::size_t arrow = head.find('>');
    const std::string_view name = head.substr(0, std::min(arrow, head.find_last_not_of('/') + 1));
    if (head == "-") {
      std::ofstream(standard_input, std::ios::binary) << body;
    } else if (!good_name(name) || fs::exists(fs::symlink_status(folder / name))) {
      continue;
    } else if (arrow != std::string_view::npos) {
      const auto target = confined(head.substr(arrow + 1));
      if (!target || target->empty()) return std::nullopt;
      fs::create_symlink(*target, folder / name);
    } else if (head.ends_with('/')) {
      fs::create_directory(folder / name);
    } else {
      std::ofstream(folder / name, std::ios::binary) << body;
    }
  }

  const Snapshot before = snapshot(folder);
  std::optional<command::Options> options;
  std::map<std::string, std::optional<FileKey>> keys;  // of the files before
  for (const auto& [name, bytes] : before.files) keys[name] = key_of((folder / name).string());
  int status = -1;
  std::optional<FileKey> output, trace, recording;
  try {
    const InFolder in_folder(folder);
    const Redirect in(STDIN_FILENO, standard_input, O_RDONLY);
    std::fflush(stdout);
    const Redirect out(STDOUT_FILENO, "/dev/null", O_WRONLY);
    status = command::run_command(arguments, [&](command::Options& given) {
      given.headless = true;
      given.max_steps = std::min(given.max_steps.value_or(max_steps), max_steps);
      given.max_script_bytes = std::min(given.max_script_bytes, max_bytes);
      given.max_trace_bytes = std::min(given.max_trace_bytes, max_bytes);
      options = given;
      if (given.output_path && *given.output_path != "-") output = key_of(*given.output_path);
      if (given.trace_path && *given.trace_path != "-") trace = key_of(*given.trace_path);
      if (given.record_path && *given.record_path != "-") recording = key_of(*given.record_path);
    });
    std::fflush(stdout);
  } catch (const std::exception& error) {
    return std::string("an exception escaped the command: ") + error.what();
  }
  if (status < 0 || status > 2) return "exit status " + std::to_string(status);

  const Snapshot after = snapshot(folder);
  const std::set<std::string> may_appear = {
      entry_name(options ? options->output_path : std::nullopt),
      entry_name(options ? options->trace_path : std::nullopt),
      entry_name(options ? options->record_path : std::nullopt)};
  for (const std::string& name : after.names) {
    if (!before.names.contains(name) && !may_appear.contains(name))
      return "a file was left behind: " + name;
  }
  for (const auto& [name, bytes] : before.files) {
    const bool is_output = output && keys[name] == output;
    const bool is_trace_or_recording =
        (trace && keys[name] == trace) || (recording && keys[name] == recording);
    if ((is_output && status == 0) || is_trace_or_recording) continue;
    const auto now = after.files.find(name);
    if (now == after.files.end() || now->second != bytes) {
      return (is_output
                  ? "the --output file changed after exit status " + std::to_string(status) + ": "
                  : "a file the run does not write changed: ") +
             name;
    }
  }
  return std::nullopt;
}

}  // namespace textvid::fuzz
