// The service trace written to a file, or to standard error for "-",
// bounded in size.
#pragma once

#include <cstdint>
#include <string>

#include "output_file.hpp"
#include "platform/trace.hpp"

namespace textvid::command {

class TraceFile : public platform::TraceSink {
 public:
  // Starts the trace; the file is replaced only by commit(), so a run that
  // fails leaves an existing file as it was. Throws FileError.
  TraceFile(const std::string& path, std::uint64_t max_bytes);

  // Throws FileError when the line cannot be written or would take the
  // trace past max_bytes: the run ends there, inside the service call.
  void line(std::string_view text) override;
  void commit() { file_.commit(); }

 private:
  OutputFile file_;
  std::string path_;
  std::uint64_t max_bytes_;
  std::uint64_t written_ = 0;
};

}  // namespace textvid::command
