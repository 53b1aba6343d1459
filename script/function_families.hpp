// The runtime's functions by family: strings, numbers, arrays.
#pragma once

#include "binding/name_table.hpp"

namespace textvid::script::runtime {

void register_string_functions(binding::NameTable& names);
void register_number_functions(binding::NameTable& names);
void register_array_functions(binding::NameTable& names);

}  // namespace textvid::script::runtime
