// The runtime's screen functions, one registration table per family, as
// runtime/functions.hpp lists the runtime library's. A run that calls
// them must have a crt::Context as its host (crt/context.hpp).
#pragma once

#include <span>
#include <vector>

#include "vm/native.hpp"

namespace textvid::crt {

// X(name): each family's table, defined in its own file.
#define TEXTVID_CRT_FAMILIES(X) \
  X(console_functions)          \
  X(color_functions)            \
  X(drawing_functions)          \
  X(printer_functions)

#define TEXTVID_CRT_FAMILY_DECLARE(family) std::span<const vm::NativeEntry> family();
TEXTVID_CRT_FAMILIES(TEXTVID_CRT_FAMILY_DECLARE)
#undef TEXTVID_CRT_FAMILY_DECLARE

// Every family's entries, in the order above.
std::vector<vm::NativeEntry> crt_functions();

}  // namespace textvid::crt
