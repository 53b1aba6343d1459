// The demonstration script, built into the program from examples/demo.prg.
#pragma once

#include <string_view>

namespace textvid::command {

std::string_view demo_script();

}  // namespace textvid::command
