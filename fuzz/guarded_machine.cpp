#include "fuzz/guarded_machine.hpp"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace textvid::fuzz {
namespace {

// The machine's offset in the storage: the first guard, rounded up to the
// machine's alignment.
constexpr std::size_t machine_offset(std::size_t guard) {
  constexpr std::size_t align = alignof(platform::Machine);
  return (guard + align - 1) / align * align;
}

}  // namespace

GuardedMachine::GuardedMachine()
    : storage_(
          new std::byte[machine_offset(guard_bytes) + sizeof(platform::Machine) + guard_bytes]) {
  std::fill_n(storage_.get(), machine_offset(guard_bytes), pattern);
  machine_ = new (storage_.get() + machine_offset(guard_bytes)) platform::Machine;
  std::fill_n(guard_after(), guard_bytes, pattern);
  ASAN_POISON_MEMORY_REGION(guard_before(), guard_bytes);
  ASAN_POISON_MEMORY_REGION(guard_after(), guard_bytes);
}

void GuardedMachine::rebuild() {
  machine_->~Machine();
  machine_ = new (machine_) platform::Machine;
}

GuardedMachine::~GuardedMachine() {
  ASAN_UNPOISON_MEMORY_REGION(guard_before(), guard_bytes);
  ASAN_UNPOISON_MEMORY_REGION(guard_after(), guard_bytes);
  machine_->~Machine();
}

std::byte* GuardedMachine::guard_before() const {
  return reinterpret_cast<std::byte*>(machine_) - guard_bytes;
}

std::byte* GuardedMachine::guard_after() const {
  return reinterpret_cast<std::byte*>(machine_) + sizeof(platform::Machine);
}

bool GuardedMachine::guards_intact() const {
  static const std::array<std::byte, guard_bytes> untouched = [] {
    std::array<std::byte, guard_bytes> bytes;
    bytes.fill(pattern);
    return bytes;
  }();
  bool intact = true;
  for (std::byte* guard : {guard_before(), guard_after()}) {
    ASAN_UNPOISON_MEMORY_REGION(guard, guard_bytes);
    intact = intact && std::memcmp(guard, untouched.data(), guard_bytes) == 0;
    ASAN_POISON_MEMORY_REGION(guard, guard_bytes);
  }
  return intact;
}

}  // namespace textvid::fuzz
