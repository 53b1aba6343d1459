// Script values as text, for reports of faults.
#pragma once

#include <string>
#include <string_view>

#include "binding/value.hpp"

namespace textvid::fuzz {

// `NIL`, `.T.`, `-1.5`, `nan`, `"a\0b"` (long strings cut short, with
// their length), `@(reference)`.
std::string value_text(const binding::Value& value);

// `bytes` with non-printing bytes escaped as \0 or \xNN.
std::string printable(std::string_view bytes);

}  // namespace textvid::fuzz
