// Runs the textvid command as a user would, capturing what it prints.
#pragma once

#include <string>
#include <vector>

namespace textvid::testing {

struct CommandResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the built textvid with `arguments`, `input` on standard input, in
// `folder` (empty: the current one), standard output into `output_file`
// when one is given (/dev/full, say; `out` stays empty then).
CommandResult run_textvid(const std::vector<std::string>& arguments, const std::string& input = "",
                          const std::string& folder = "", const std::string& output_file = "");

// `text` in single quotes for sh.
std::string shell_quoted(const std::string& text);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

}  // namespace textvid::testing
