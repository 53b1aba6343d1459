// The files a DOS file specification names: a folder, then a name with
// * and ? (any case), as FILE, DIRECTORY and ADIR read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace textvid::runtime {

bool has_wildcard(std::string_view name);

// DOS matching of one name: * any run of characters, ? any one, letters
// in any case; "*.*" matches every name, a dot or not.
bool matches(std::string_view pattern, std::string_view name);

struct DirectoryEntry {
  std::string name;
  std::uint64_t size = 0;
  std::time_t modified = 0;
  bool folder = false;
  bool hidden = false;  // a name starting with '.'
};

struct DirectoryListing {
  std::vector<DirectoryEntry> entries;  // in name order
  int error = 0;                        // the folder could not be read: its errno
};

// The entries `spec` matches: "" or a folder alone is all of it ("*.*");
// "." and ".." never. Folders only when `with_folders`, hidden names only
// when `with_hidden`; at most `limit` entries.
DirectoryListing match_directory(const std::string& spec, bool with_folders, std::size_t limit,
                                 bool with_hidden = false);

}  // namespace textvid::runtime
