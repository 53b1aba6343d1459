// A run recorded as an asciicast v2 file (--record FILE.cast): the screen
// at the start, then each change with its time.
#pragma once

#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "display/page_dump.hpp"
#include "platform/screen_geometry.hpp"

namespace textvid::command {

class Recording {
 public:
  // A headless run has no clock: each key read or wait moves the
  // recording's time on by this much, so a recording is the same each run.
  static constexpr double headless_step_seconds = 0.5;

  // Starts the file beside `path`; it replaces `path` when finished.
  // Throws std::runtime_error when it cannot be written.
  explicit Recording(const std::string& path);
  ~Recording();
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  // Records what changed since the last frame, `seconds` from the start;
  // nothing when nothing changed. Times must not go back.
  void frame(display::Page page, int mode, double seconds);

  // Closes the file and puts it in place. Throws std::runtime_error when
  // it could not be written.
  void finish();

 private:
  std::string path_, temporary_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  std::array<std::uint8_t, platform::page_bytes> shown_{};
  std::optional<int> shown_mode_;  // none before the first frame
};

}  // namespace textvid::command
