// A native function of the binding's interface (binding/call.hpp) as a
// native of the VM: the screen module's twelve, and a test's stand-ins
// for them. One adapter serves them all (binding_adapter.hpp says how).
#pragma once

#include <cstdint>

#include "binding/name_table.hpp"
#include "vm/native.hpp"
#include "vm/run.hpp"

namespace textvid::program {

// The cells of video memory a function may visit, from its arguments.
using CellsVisited = std::uint64_t (*)(const vm::Args& args);

// Calls `function` with the VM call's arguments and gives the VM its
// result; a binding::NativeError it throws becomes a runtime error of the
// call. Only in a run that run_program() started. The bytes of its string
// arguments (which the adapter copies) and the cells `cells` gives, when
// given, are charged to the run's work budget first.
void call_binding(vm::Run& run, vm::Args& args, binding::NativeFunction function,
                  CellsVisited cells = nullptr);

template <binding::NativeFunction function, CellsVisited cells = nullptr>
void binding_native(vm::Run& run, vm::Args& args) {
  call_binding(run, args, function, cells);
}

}  // namespace textvid::program
