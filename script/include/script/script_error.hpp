// The one kind of error a script can make, with where it made it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace textvid::script {

// Lines and columns are 32-bit: the lexer refuses a script whose line
// count or line length would pass max_position, so neither can wrap.
struct Position {
  std::int32_t line = 1;    // from 1
  std::int32_t column = 1;  // from 1, in bytes
};
inline constexpr std::int32_t max_position = 2'000'000'000;

// Printed as `FILE:LINE:COL: error: MESSAGE`; an error inside a user
// function adds one line per call it was reached through, innermost first:
// `  called from FILE:LINE:COL in NAME`; past max_callers of them, the
// innermost ones, `  ... and N more calls`, and the outermost one.
class ScriptError : public std::exception {
 public:
  ScriptError(const std::string& file, Position position, const std::string& message)
      : text_(file + ":" + std::to_string(position.line) + ":" + std::to_string(position.column) +
              ": error: " + message),
        position_(position),
        message_(message) {}

  const char* what() const noexcept override { return text_.c_str(); }
  Position position() const { return position_; }
  const std::string& message() const { return message_; }

  static constexpr int max_callers = 20;

  void add_caller(const std::string& file, Position call, const std::string& caller) {
    const std::string line = "\n  called from " + file + ":" + std::to_string(call.line) + ":" +
                             std::to_string(call.column) + " in " + caller;
    ++callers_;
    if (callers_ < max_callers) {
      text_ += line;
      shown_ = text_.size();
      return;
    }
    // The innermost calls, how many were left out, and the outermost one.
    text_.resize(shown_);
    if (callers_ > max_callers) {
      text_ += "\n  ... and " + std::to_string(callers_ - max_callers) + " more calls";
    }
    text_ += line;
  }

 private:
  std::string text_;
  std::size_t shown_ = 0;  // text_'s length with the innermost calls only
  int callers_ = 0;
  Position position_;
  std::string message_;
};

}  // namespace textvid::script
