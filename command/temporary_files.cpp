#include "temporary_files.hpp"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace textvid::command {
namespace {

// A run writes at most three files at once (dump, trace, recording); a few
// more slots leave room for a caller that keeps two generations.
constexpr int slots = 8;

struct Slot {
  std::atomic<bool> taken{false};  // claimed by a writer
  std::atomic<bool> ready{false};  // the path is whole: the handler may use it
  char path[PATH_MAX]{};
};

std::array<Slot, slots> table;

constexpr std::array<int, 3> ending_signals = {SIGINT, SIGTERM, SIGHUP};

extern "C" void remove_and_end(int signal_number) {
  for (Slot& slot : table) {
    if (slot.ready.load()) ::unlink(slot.path);
  }
  // Ends the process by the signal once the handler returns (it is blocked
  // until then), so the parent sees what ended it.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

}  // namespace

int remember_temporary(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < slots; ++i) {
    bool expected = false;
    if (!table[i].taken.compare_exchange_strong(expected, true)) continue;
    std::memcpy(table[i].path, path.c_str(), path.size() + 1);
    table[i].ready.store(true);
    return i;
  }
  return -1;
}

void forget_temporary(int slot) {
  if (slot < 0) return;
  table[slot].ready.store(false);
  table[slot].taken.store(false);
}

int make_temporary(std::string& pattern, int& slot) {
  sigset_t ending, previous;
  sigemptyset(&ending);
  for (const int number : ending_signals) sigaddset(&ending, number);
  ::pthread_sigmask(SIG_BLOCK, &ending, &previous);
  const int fd = ::mkstemp(pattern.data());
  const int error = errno;
  slot = fd >= 0 ? remember_temporary(pattern) : -1;
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return fd;
}

void remove_temporaries_on_ending_signals() {
  static const bool installed = [] {
    for (const int number : ending_signals) {
      struct sigaction previous {};
      ::sigaction(number, nullptr, &previous);
      if (previous.sa_handler == SIG_IGN) continue;
      struct sigaction action {};
      action.sa_handler = remove_and_end;
      sigemptyset(&action.sa_mask);
      for (const int other : ending_signals) sigaddset(&action.sa_mask, other);
      ::sigaction(number, &action, nullptr);
    }
    return true;
  }();
  (void)installed;
}

}  // namespace textvid::command
