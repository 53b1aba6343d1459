// An emulated PC with guard zones on both sides of it.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/machine.hpp"

namespace textvid::fuzz {

// The machine is built inside one allocation, between two guard zones that
// hold a fixed pattern and, under AddressSanitizer, are poisoned: a write
// (or, under ASan, any access) just below the start of video memory, which
// is the machine's first member, or past the machine's end lands in a
// guard. Stray writes between the window and the rest of the machine show
// in the machine's own state instead.
class GuardedMachine {
 public:
  GuardedMachine();
  ~GuardedMachine();
  GuardedMachine(const GuardedMachine&) = delete;
  GuardedMachine& operator=(const GuardedMachine&) = delete;

  platform::Machine& machine() { return *machine_; }
  // Replaces the machine with one fresh from power-on, in the same place.
  void rebuild();
  bool guards_intact() const;

 private:
  static constexpr std::size_t guard_bytes = 4096;
  static constexpr std::byte pattern{0xA5};

  std::byte* guard_before() const;
  std::byte* guard_after() const;

  std::unique_ptr<std::byte[]> storage_;
  platform::Machine* machine_ = nullptr;
};

}  // namespace textvid::fuzz
