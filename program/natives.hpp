// The natives a program is linked with: the runtime library's, the
// runtime's screen (crt/), the console's, then the screen module's twelve
// through the binding adapter.
#pragma once

#include <span>

#include "vm/native.hpp"

namespace textvid::program {

// INKEY and __QUIT.
std::span<const vm::NativeEntry> host_functions();

// What __QUIT throws to end the run: no error, and no part of the VM's
// errors, so no BEGIN SEQUENCE or error block stops it.
struct QuitRequested {};

// One table for the process, made on first use and never changed: a
// program and its run must be given the same one.
std::span<const vm::NativeEntry> natives();

}  // namespace textvid::program
