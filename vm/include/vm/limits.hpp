// The bounds every run keeps, carried over from the script language.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace textvid::vm {

// Strings never grow past this, as in the original runtime.
inline constexpr std::size_t max_string_length = 65535;
// Arrays hold at most this many elements.
inline constexpr std::size_t max_array_length = 65535;
// What a run may keep unless told otherwise.
inline constexpr std::uint64_t default_memory_budget = 256ull << 20;

// The unit of a run's work budget. A step is one statement, one codeblock
// evaluation, or this many units of bulk work: a byte allocated or copied,
// a screen cell visited, an array element moved or compared. Each is about
// what a simple statement costs, so a budget of steps bounds time.
inline constexpr std::uint64_t work_units_per_step = 64;
// What moving, filling or comparing one array element costs, in units: a
// reference counted copy, more than a byte's.
inline constexpr std::uint64_t work_units_per_element = 8;

struct Limits {
  // The run stops once more than this many steps (statements, or their
  // worth of work: see work_units_per_step) have run.
  std::optional<std::uint64_t> max_steps;
  // Bytes the run may keep in its heap and on its stack.
  std::uint64_t max_memory = default_memory_budget;
  // Script routines (functions, procedures, codeblocks) nested at most
  // this deep.
  std::uint32_t max_call_depth = 1000;
  // A native function calling back into script code (EVAL, AEVAL, the
  // error block) nests C++ frames; at most this many at once, and fewer
  // where the thread's stack would keep less than 128 KiB below the next
  // (a test runs them on a stack of 256 KiB, sanitizer builds included).
  std::uint32_t max_reentry = 64;
  // Values on the VM's own stack: every frame's slots and temporaries.
  std::uint32_t max_stack_items = 1u << 18;
};

}  // namespace textvid::vm
