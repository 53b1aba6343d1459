#include "trace_file.hpp"

#include <cstdio>

#include "file_error.hpp"

namespace textvid::command {

TraceFile::TraceFile(const std::string& path, std::uint64_t max_bytes)
    : file_(path, stderr, "standard error"), path_(path == "-" ? "standard error" : path),
      max_bytes_(max_bytes) {}

void TraceFile::line(std::string_view text) {
  written_ += text.size() + 1;
  if (written_ > max_bytes_) {
    throw FileError("the trace to " + path_ + " would pass " + std::to_string(max_bytes_) +
                    " bytes, the limit --max-trace-size sets");
  }
  file_.write(text);
  file_.write("\n");
}

}  // namespace textvid::command
