// Deep values for fuzzed scripts, which have too few steps to build them.
#pragma once

#include "vm/native.hpp"

namespace textvid::fuzz {

// The most levels FUZZDEEP builds: past the 200,000 at which freeing an
// array chain by recursion overflowed the stack.
inline constexpr int max_deep_levels = 300'000;

// FUZZDEEP(n [, shared]): arrays nested `n` levels deep, made in one call
// (one step): `{{{...}}}`, or with `shared` true each level holding the
// one below twice, a graph whose walk as a tree doubles at every level.
// So the fuzzer reaches the VM's paths that walk values (freeing,
// comparing, copying, printing) with deep and shared values. More than
// max_deep_levels is an argument error.
vm::NativeEntry deep_values_function();

}  // namespace textvid::fuzz
