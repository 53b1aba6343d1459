#include "trace_file.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace textvid::command {

TraceFile::TraceFile(const std::string& path) {
  if (path == "-") {
    file_ = stderr;
    return;
  }
  file_ = std::fopen(path.c_str(), "w");
  if (file_ == nullptr) {
    throw std::runtime_error("cannot write trace file " + path + ": " + std::strerror(errno));
  }
  owned_ = true;
}

TraceFile::~TraceFile() {
  if (owned_) std::fclose(file_);
}

void TraceFile::line(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fputc('\n', file_);
}

}  // namespace textvid::command
