#include "file_error.hpp"

#include <cstring>

namespace textvid::command {

FileError file_error(const std::string& verb, const std::string& what, int error) {
  return FileError("cannot " + verb + " " + what + ": " + std::strerror(error));
}

}  // namespace textvid::command
