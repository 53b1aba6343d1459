/*
 * Forwards its arguments to parse, so loading a script means parsing it into a Program.
 */
#include "script/load.hpp"

#include "parser.hpp"

namespace textvid::script {

Program load(const std::string& file, std::string_view source, Encoding encoding,
             const binding::NameTable& functions) {
  return parse(file, source, encoding, functions);
}

}  // namespace textvid::script
