// Signals while the live view owns the terminal. The handlers only record
// the signal and wake the waiting input loop through a pipe; the live
// console acts on the record at its next chance. A crash cannot wait: its
// handler writes the prepared restore bytes, sets the terminal's saved
// mode back, and dies of the signal's default action.
#pragma once

#include <termios.h>

#include <string_view>

namespace textvid::term {

class SignalWatch {
 public:
  // Only one watch may exist at a time: handlers reach it through globals.
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // Handlers for SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT and SIGWINCH,
  // and the crash handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT and
  // SIGQUIT. uninstall() puts back the handlers found.
  void install();
  void uninstall();

  // Readable after a signal was recorded.
  int wake_fd() const { return wake_read_; }

  struct Pending {
    int end = 0;           // SIGINT, SIGTERM or SIGHUP: the run is to end
    bool suspend = false;  // SIGTSTP
    bool resumed = false;  // SIGCONT
    bool resized = false;  // SIGWINCH
  };
  // What was recorded since the last call.
  Pending take();

  // What a crash handler does: writes `bytes` (at most 1024) to `fd` and,
  // when `mode` is given, sets it on `fd`. Copied: safe to call any time.
  static void prepare_crash_restore(int fd, std::string_view bytes, const termios* mode);

 private:
  int wake_read_ = -1;
  bool installed_ = false;
};

}  // namespace textvid::term
