/*
 * Lists the entries of a folder whose names fit a DOS pattern. `match_directory` splits the spec
 * into a folder and a pattern, reads the folder with `readdir`, and tests each name with
 * `matches`. It skips "." and "..", hidden names and folders unless they are asked for, and
 * entries it cannot stat. It then sorts what it kept by name. `has_wildcard` looks only at the
 * part of a name after its last slash.
 */
#include "directory_match.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace textvid::runtime {
namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool has_wildcard(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  return last.find_first_of("*?") != std::string_view::npos;
}

bool matches(std::string_view pattern, std::string_view name) {
  // Without this shortcut the '.' in the pattern would demand a dot in the name.
  if (pattern == "*.*") return true;
  // Iterative, with one point to return to after a '*': no recursion and
  // at most |pattern| * |name| steps.
  std::size_t p = 0, n = 0, star = std::string_view::npos, star_n = 0;
  // Trace of "A*C" against "abxc": 'a' matches, and '*' saves p=1, n=1. 'b' and then 'x' fail
  // against 'C', so each time the '*' takes one more character. Then 'c' matches, p reaches the
  // end, and the result is true.
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || upper(pattern[p]) == upper(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_n = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

DirectoryListing match_directory(const std::string& spec, bool with_folders, std::size_t limit,
                                 bool with_hidden) {
  std::string folder = ".", pattern = spec;
  if (const std::size_t slash = spec.rfind('/'); slash != std::string::npos) {
    // A spec like "/x*" has its slash at 0, so its folder is the root.
    folder = slash == 0 ? "/" : spec.substr(0, slash);
    pattern = spec.substr(slash + 1);
  } else {
    struct stat status {};
    // A spec without a slash that names a folder lists the whole of that folder.
    if (!spec.empty() && ::stat(spec.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      folder = spec;
      pattern.clear();
    }
  }
  if (pattern.empty()) pattern = "*.*";

  DirectoryListing listing;
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) {
    listing.error = errno;
    return listing;
  }
  // The limit counts only kept entries, and the sort comes later, so a capped listing holds
  // entries in `readdir` order, not the first names.
  while (listing.entries.size() < limit) {
    const dirent* entry = ::readdir(directory);
    if (entry == nullptr) break;
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || !matches(pattern, name)) continue;
    const bool hidden = name.front() == '.';
    if (hidden && !with_hidden) continue;
    struct stat status {};
    const std::string path = folder + "/" + std::string(name);
    if (::stat(path.c_str(), &status) != 0) continue;  // gone, or a dangling link
    const bool is_folder = S_ISDIR(status.st_mode);
    if (is_folder && !with_folders) continue;
    listing.entries.push_back({std::string(name), static_cast<std::uint64_t>(status.st_size),
                               status.st_mtime, is_folder, hidden});
  }
  ::closedir(directory);
  std::sort(listing.entries.begin(), listing.entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return listing;
}

}  // namespace textvid::runtime
