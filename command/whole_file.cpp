#include "whole_file.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "file_error.hpp"
#include "runtime/host_files.hpp"
#include "script_file.hpp"

namespace textvid::command {

// The rule MEMOWRIT keeps too, from the runtime library: one home.
void replace_file(const std::string& path, const std::string& bytes) {
  const int error = runtime::replace_whole_file(path, bytes);
  if (error == ELOOP) {
    throw FileError("cannot write " + path +
                    ": it is a symbolic link, which textvid test does not replace");
  }
  if (error == EINVAL) throw FileError("cannot write " + path + ": it is not a regular file");
  if (error != 0) throw file_error("write", path, error);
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
