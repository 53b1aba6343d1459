// Files read and written whole by `textvid test`: reads with a bound,
// writes that readers see entire or not at all.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace textvid::command {

// Writes `bytes` to a new file beside `path`, then renames it over `path`.
// Only a plain file or nothing may be at `path`: a symbolic link, a pipe or
// a device there is refused, never followed. Throws FileError saying why
// when it cannot.
void replace_file(const std::string& path, const std::string& bytes);

// A file's bytes; none when there is no file. Throws FileError when it
// cannot be read, is not a regular file (a pipe would stall the reader, a
// device never end), or holds more than `limit` bytes.
std::optional<std::string> read_bounded(const std::string& path, std::size_t limit);

}  // namespace textvid::command
