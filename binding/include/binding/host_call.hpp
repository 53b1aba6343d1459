// Calling a native function by name from C++, as a script's call does, for
// a host that has no script language of its own.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "binding/name_table.hpp"
#include "binding/value.hpp"

namespace textvid::binding {

// Calls the function registered in `names` under `name` with `arguments`
// in script order and returns its result; none when no function has that
// name. Each argument is lent to the function as a script variable is: a
// string's bytes may be overwritten in place (SAVESCR fills its buffer so),
// and a Value holding a Reference passes the Value it points at by
// reference (MOUSEKEY stores into it). Looks the name up and allocates on
// every call; a loop resolves the name once and calls invoke() (call.hpp).
std::optional<Value> call_by_name(const NameTable& names, std::string_view name,
                                  std::span<Value> arguments);

}  // namespace textvid::binding
