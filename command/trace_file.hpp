// The service trace written to a file, or to standard error for "-".
#pragma once

#include <cstdio>
#include <string>

#include "platform/trace.hpp"

namespace textvid::command {

class TraceFile : public platform::TraceSink {
 public:
  // Creates (or empties) the file at once, so it exists even when no
  // service is called. Throws std::runtime_error when it cannot.
  explicit TraceFile(const std::string& path);
  ~TraceFile() override;
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  void line(std::string_view text) override;

 private:
  std::FILE* file_ = nullptr;
  bool owned_ = false;
};

}  // namespace textvid::command
