// Parses tokens into a Program, resolving every function by name once.
#pragma once

#include <string>
#include <vector>

#include "binding/name_table.hpp"
#include "script/ast.hpp"
#include "script/token.hpp"

namespace textvid::script {

// Throws ScriptError for a syntax error, an unknown function, a misplaced
// EXIT or LOOP, or `@` before something that is not a variable.
Program parse(const std::string& file, const std::vector<Token>& tokens,
              const binding::NameTable& functions);

}  // namespace textvid::script
