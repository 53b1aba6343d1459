// A file or stream the command cannot read or write as asked: a one-line
// message naming the path and the reason; the command exits with status 2.
#pragma once

#include <stdexcept>
#include <string>

namespace textvid::command {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "cannot VERB WHAT: REASON", with the reason of errno `error`.
FileError file_error(const std::string& verb, const std::string& what, int error);

}  // namespace textvid::command
