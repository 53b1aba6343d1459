// Turns a script's text into tokens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "script/token.hpp"

namespace textvid::script {

// How a script file's bytes become the code page 437 bytes of its strings:
// UTF-8 characters each become their code page 437 byte; cp437 sources (as
// written on the original platform) are taken byte for byte.
enum class Encoding { utf8, cp437 };

// One statement per line; a `;` that ends a line (comments aside) joins the
// next one to it. Comments: `//` and `&&` to the end of the line, and lines
// whose first non-blank character is `*`. Every logical line ends with an
// end_of_line token, and the list with end_of_file.
std::vector<Token> tokenize(const std::string& file, std::string_view source, Encoding encoding);

}  // namespace textvid::script
