#include "signal_watch.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

namespace textvid::term {
namespace {

constexpr std::array<int, 6> recorded_signals = {SIGINT,  SIGTERM, SIGHUP,
                                                 SIGTSTP, SIGCONT, SIGWINCH};
constexpr std::array<int, 6> crash_signals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};

// Shared with the handlers: only lock-free atomics, and data written before
// `crash_ready` is set.
std::atomic<int> end_signal{0};
std::atomic<bool> suspend_requested{false};
std::atomic<bool> resumed{false};
std::atomic<bool> resized{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
int wake_write = -1;

std::atomic<bool> crash_ready{false};
int crash_fd = -1;
std::array<char, 1024> crash_bytes{};
std::size_t crash_length = 0;
termios crash_mode{};
bool crash_has_mode = false;

std::array<struct sigaction, recorded_signals.size()> previous_recorded{};
std::array<struct sigaction, crash_signals.size()> previous_crash{};

extern "C" void record_signal(int signal_number) {
  const int saved_errno = errno;
  switch (signal_number) {
    case SIGTSTP: suspend_requested = true; break;
    case SIGCONT: resumed = true; break;
    case SIGWINCH: resized = true; break;
    default: end_signal = signal_number; break;
  }
  const char byte = 0;
  [[maybe_unused]] const auto ignored = write(wake_write, &byte, 1);
  errno = saved_errno;
}

// Installed with SA_RESETHAND and SA_NODEFER: raising the signal again
// ends the process by its default action.
extern "C" void crash_signal(int signal_number) {
  if (crash_ready) {
    std::size_t done = 0;
    while (done < crash_length) {
      const ssize_t written = write(crash_fd, crash_bytes.data() + done, crash_length - done);
      if (written <= 0) break;
      done += static_cast<std::size_t>(written);
    }
    if (crash_has_mode) tcsetattr(crash_fd, TCSANOW, &crash_mode);
  }
  raise(signal_number);
}

}  // namespace

SignalWatch::SignalWatch() {
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("cannot create a pipe");
  wake_read_ = fds[0];
  wake_write = fds[1];
}

SignalWatch::~SignalWatch() {
  uninstall();
  close(wake_read_);
  close(wake_write);
  wake_write = -1;
}

void SignalWatch::install() {
  if (installed_) return;
  take();
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a signal interrupts the wait for input at once.
  action.sa_handler = record_signal;
  for (std::size_t i = 0; i < recorded_signals.size(); ++i) {
    sigaction(recorded_signals[i], &action, &previous_recorded[i]);
  }
  action.sa_handler = crash_signal;
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (std::size_t i = 0; i < crash_signals.size(); ++i) {
    sigaction(crash_signals[i], &action, &previous_crash[i]);
  }
  installed_ = true;
}

void SignalWatch::uninstall() {
  if (!installed_) return;
  for (std::size_t i = 0; i < crash_signals.size(); ++i) {
    sigaction(crash_signals[i], &previous_crash[i], nullptr);
  }
  for (std::size_t i = 0; i < recorded_signals.size(); ++i) {
    sigaction(recorded_signals[i], &previous_recorded[i], nullptr);
  }
  installed_ = false;
}

SignalWatch::Pending SignalWatch::take() {
  std::array<char, 64> drain;
  while (read(wake_read_, drain.data(), drain.size()) > 0) {
  }
  return {.end = end_signal.exchange(0),
          .suspend = suspend_requested.exchange(false),
          .resumed = resumed.exchange(false),
          .resized = resized.exchange(false)};
}

void SignalWatch::prepare_crash_restore(int fd, std::string_view bytes, const termios* mode) {
  crash_ready = false;
  crash_fd = fd;
  crash_length = std::min(bytes.size(), crash_bytes.size());
  std::memcpy(crash_bytes.data(), bytes.data(), crash_length);
  crash_has_mode = mode != nullptr;
  if (mode) crash_mode = *mode;
  crash_ready = true;
}

}  // namespace textvid::term
