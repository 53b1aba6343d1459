// The one kind of error a script can make, with where it made it.
#pragma once

#include <stdexcept>
#include <string>

namespace textvid::script {

struct Position {
  int line = 1;    // from 1
  int column = 1;  // from 1, in bytes
};

// Printed as `FILE:LINE:COL: error: MESSAGE`.
class ScriptError : public std::runtime_error {
 public:
  ScriptError(const std::string& file, Position position, const std::string& message)
      : std::runtime_error(file + ":" + std::to_string(position.line) + ":" +
                           std::to_string(position.column) + ": error: " + message),
        position_(position),
        message_(message) {}

  Position position() const { return position_; }
  const std::string& message() const { return message_; }

 private:
  Position position_;
  std::string message_;
};

}  // namespace textvid::script
