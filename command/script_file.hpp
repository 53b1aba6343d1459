// Reading the script a run names, bounded, and telling whether another
// path is that same file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace textvid::command {

// A file as the system knows it, whatever path or link reaches it.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

struct ScriptFile {
  std::string bytes;
  std::optional<FileId> id;  // none for a device or a pipe
};

// Reads the script at `path` ("-" is standard input) in bounded chunks, so
// an endless stream costs no more than `max_bytes` and one chunk. Throws
// FileError naming the path and the reason: unreadable, a directory, or
// longer than `max_bytes`.
ScriptFile read_script(const std::string& path, std::uint64_t max_bytes);

// The regular file at `path`, links followed; none when there is none
// (devices and pipes have none: writing them changes no file).
std::optional<FileId> file_id(const std::string& path);

}  // namespace textvid::command
