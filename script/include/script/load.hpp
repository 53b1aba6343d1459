// Loading a script: its text to a runnable Program.
#pragma once

#include <string>
#include <string_view>

#include "binding/name_table.hpp"
#include "script/lexer.hpp"
#include "script/program.hpp"

namespace textvid::script {

// Tokenizes and parses `source`, naming it `file` in messages, resolving
// every function in `functions` once. Throws ScriptError.
Program load(const std::string& file, std::string_view source, Encoding encoding,
             const binding::NameTable& functions);

}  // namespace textvid::script
