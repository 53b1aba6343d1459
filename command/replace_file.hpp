// Writing a file so that readers see the old or the new bytes, never part.
#pragma once

#include <string>

namespace textvid::command {

// Writes `bytes` to a new file beside `path`, then renames it over `path`.
// Throws std::runtime_error saying why when it cannot.
void replace_file(const std::string& path, const std::string& bytes);

}  // namespace textvid::command
