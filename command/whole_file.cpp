#include "whole_file.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "file_error.hpp"
#include "output_file.hpp"
#include "script_file.hpp"

namespace textvid::command {

void replace_file(const std::string& path, const std::string& bytes) {
  OutputFile file(path, stdout, "standard output", Placement::plain_file_only);
  file.write(bytes);
  file.commit();
}

std::optional<std::string> read_bounded(const std::string& path, std::size_t limit) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return std::nullopt;
    throw file_error("read", path, errno);
  }
  if (!S_ISREG(status.st_mode)) throw FileError(path + " is not a regular file");
  return read_script(path, limit).bytes;
}

}  // namespace textvid::command
