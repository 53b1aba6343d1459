// Parses a script into its compiled Program, resolving every name once.
#pragma once

#include <string>
#include <string_view>

#include "binding/name_table.hpp"
#include "script/lexer.hpp"
#include "script/program.hpp"

namespace textvid::script {

// Throws ScriptError for a syntax error, an unknown function, a user
// function that takes a name already taken, a misplaced EXIT, LOOP, LOCAL
// or RETURN, `@` before something that is not a variable, or nesting
// deeper than the parser and interpreter allow.
Program parse(const std::string& file, std::string_view source, Encoding encoding,
              const binding::NameTable& functions);

}  // namespace textvid::script
