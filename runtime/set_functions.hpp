// SET(), __SETCENTURY() and _DFSET(), registered with the date functions: most of
// what they hold shapes dates.
#pragma once

#include "vm/native.hpp"
#include "vm/run.hpp"

namespace textvid::runtime {

void set(vm::Run& run, vm::Args& args);
void set_century(vm::Run& run, vm::Args& args);
void date_format_set(vm::Run& run, vm::Args& args);

}  // namespace textvid::runtime
