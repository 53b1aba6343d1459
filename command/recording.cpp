#include "recording.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "display/cast.hpp"

namespace textvid::command {

Recording::Recording(const std::string& path)
    : path_(path), temporary_(path + ".tmp-" + std::to_string(::getpid())) {
  file_ = std::fopen(temporary_.c_str(), "wb");
  if (file_ == nullptr) throw std::runtime_error("cannot write the recording " + path + ": " + std::strerror(errno));
  const std::string header = display::cast_header();
  failed_ = std::fwrite(header.data(), 1, header.size(), file_) != header.size();
}

Recording::~Recording() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  std::remove(temporary_.c_str());  // not finished: an error ended the run before
}

void Recording::frame(display::Page page, int mode, double seconds) {
  const std::optional<display::Page> before =
      shown_mode_ ? std::optional<display::Page>(shown_) : std::nullopt;
  const std::string changes = display::screen_changes(before, shown_mode_.value_or(mode), page, mode);
  std::copy(page.begin(), page.end(), shown_.begin());
  shown_mode_ = mode;
  if (changes.empty()) return;
  const std::string event = display::cast_event(seconds, changes);
  failed_ = failed_ || std::fwrite(event.data(), 1, event.size(), file_) != event.size();
}

void Recording::finish() {
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!failed_ && closed && std::rename(temporary_.c_str(), path_.c_str()) == 0) return;
  const int error = errno;
  std::remove(temporary_.c_str());
  throw std::runtime_error("cannot write the recording " + path_ + ": " + std::strerror(error));
}

}  // namespace textvid::command
