// The runtime's own functions that scripts call by name beside the
// module's: CHR, ASC, LEN, SPACE, REPLICATE, SUBSTR, STR, INT, INKEY.
#pragma once

#include <stdexcept>
#include <string>

#include "binding/name_table.hpp"
#include "script/console.hpp"

namespace textvid::script {

void register_runtime_functions(binding::NameTable& table);

// Thrown by a runtime function given arguments it cannot use; the
// interpreter reports it at the call.
class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Strings never grow past this, as in the original runtime; it also bounds
// what a script can make the process allocate.
inline constexpr std::size_t max_string_length = 65535;

// INKEY asks the console of the run in progress.
class ConsoleInUse {
 public:
  explicit ConsoleInUse(Console& console);
  ~ConsoleInUse();
  ConsoleInUse(const ConsoleInUse&) = delete;
  ConsoleInUse& operator=(const ConsoleInUse&) = delete;

 private:
  Console* outer_;
};

}  // namespace textvid::script
