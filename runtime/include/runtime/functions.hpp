// The runtime library's functions, one registration table per family.
// A run is linked against one table of natives and keeps the same table
// (vm::link, vm::Run); runtime_functions() joins the families for that,
// and a host adds its own entries after them.
#pragma once

#include <span>
#include <vector>

#include "vm/native.hpp"

namespace textvid::runtime {

// X(name): each family's table, defined in its own file.
#define TEXTVID_RUNTIME_FAMILIES(X) \
  X(type_functions)                 \
  X(string_functions)               \
  X(number_functions)               \
  X(date_functions)                 \
  X(array_functions)                \
  X(error_functions)                \
  X(file_functions)                 \
  X(directory_functions)            \
  X(environment_functions)

#define TEXTVID_RUNTIME_FAMILY_DECLARE(family) std::span<const vm::NativeEntry> family();
TEXTVID_RUNTIME_FAMILIES(TEXTVID_RUNTIME_FAMILY_DECLARE)
#undef TEXTVID_RUNTIME_FAMILY_DECLARE

// Every family's entries, in the order above.
std::vector<vm::NativeEntry> runtime_functions();

}  // namespace textvid::runtime
