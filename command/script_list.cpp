#include "script_list.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "charset/ascii.hpp"
#include "file_error.hpp"
#include "script_file.hpp"
#include "whole_file.hpp"

namespace textvid::command {
namespace {

namespace fs = std::filesystem;

bool is_prg(const std::string& name) {
  if (name.size() < 4) return false;
  return charset::upper_ascii(std::string_view(name).substr(name.size() - 4)) == ".PRG";
}

std::string_view trimmed(std::string_view line) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  return line;
}

class Collector {
 public:
  std::vector<std::string> files;

  void operand(const std::string& path, int depth) {
    if (path.starts_with('@')) {
      list(path.substr(1), depth);
      return;
    }
    struct stat status {};
    if (path != "-" && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      folder(path);
      return;
    }
    add(path);
  }

 private:
  void add(const std::string& path) {
    if (path != "-") {
      // A missing file is reported when read, with its reason.
      const std::optional<FileId> id = file_id(path);
      if (id && !seen_.insert({id->device, id->inode}).second) return;
    } else if (!seen_stdin_) {
      seen_stdin_ = true;
    } else {
      return;
    }
    if (files.size() == most_script_files) {
      throw FileError(path + ": more than " + std::to_string(most_script_files) + " files to load");
    }
    files.push_back(path);
  }

  void folder(const std::string& path) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator entries(path, error);
    if (error) throw file_error("read folder", path, error.value());
    for (const fs::directory_entry& entry : entries) {
      const std::string name = entry.path().filename().string();
      if (!is_prg(name) || !entry.is_regular_file(error)) continue;
      names.push_back(name);
      if (names.size() > most_script_files) {
        throw FileError(path + ": more than " + std::to_string(most_script_files) +
                        " files to load");
      }
    }
    if (names.empty()) throw FileError(path + ": a folder with no .prg file");
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) add((fs::path(path) / name).string());
  }

  void list(const std::string& path, int depth) {
    if (path.empty()) throw FileError("@ needs a FILE listing the files to load");
    if (depth >= deepest_list_nesting) {
      throw FileError("@" + path + ": lists nested more than " +
                      std::to_string(deepest_list_nesting) + " deep");
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<std::uint64_t>(status.st_size) > most_list_bytes) {
      throw FileError(path + ": a list longer than " + std::to_string(most_list_bytes) + " bytes");
    }
    const std::optional<std::string> text = read_bounded(path, most_list_bytes);
    if (!text) throw file_error("read", path, ENOENT);
    const fs::path base = fs::path(path).parent_path();
    std::string_view rest = *text;
    while (!rest.empty()) {
      const std::size_t end = std::min(rest.find('\n'), rest.size());
      const std::string_view line = trimmed(rest.substr(0, end));
      rest.remove_prefix(std::min(end + 1, rest.size()));
      if (line.empty() || line.front() == '*' || line.front() == ';') continue;
      const bool nested = line.front() == '@';
      fs::path name(std::string(nested ? line.substr(1) : line));
      if (!nested && !name.has_extension()) name += ".prg";
      if (name.is_relative()) name = base / name;
      operand((nested ? "@" : "") + name.string(), depth + 1);
    }
  }

  std::set<std::pair<dev_t, ino_t>> seen_;
  bool seen_stdin_ = false;
};

}  // namespace

std::vector<std::string> script_files(const std::vector<std::string>& operands) {
  Collector collector;
  for (const std::string& operand : operands) collector.operand(operand, 0);
  return std::move(collector.files);
}

}  // namespace textvid::command
