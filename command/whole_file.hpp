// Files read and written whole: reads with a bound, writes that readers
// see entire or not at all.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace textvid::command {

// Writes `bytes` to a new file beside `path`, then renames it over `path`.
// Throws std::runtime_error saying why when it cannot.
void replace_file(const std::string& path, const std::string& bytes);

// A file's bytes; none when it cannot be opened. Throws std::runtime_error
// when it holds more than `limit` bytes.
std::optional<std::string> read_bounded(const std::string& path, std::size_t limit);

}  // namespace textvid::command
