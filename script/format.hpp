// How `?` shows a value.
#pragma once

#include <string>

#include "binding/value.hpp"

namespace textvid::script {

// Whole numbers as integers (-3, 24), others with up to 10 significant
// digits and no trailing zeros; strings as UTF-8 (bytes 20h-7Eh as ASCII,
// bytes below 20h as they are, any other byte as its code page 437
// character); .T., .F., NIL, and {...} for an array.
std::string format_value(const binding::Value& value);

// "NIL", "number", "logical", "string", "array" or "reference", for messages.
const char* type_name(const binding::Value& value);

}  // namespace textvid::script
