// The routine a program starts at (load.cpp), which calls the start
// procedure with the words after `--`. Its name in parentheses makes it
// the host's own (bytecode::is_host_routine): no error lists it.
#pragma once

#include <string_view>

namespace textvid::program {

inline constexpr std::string_view arguments_file = "<command line>";
inline constexpr std::string_view arguments_routine = "(ARGUMENTS)";

// The run's default error handler, as Clipper's standard ErrorSys: a file
// linked after the program's own, whose ERRORSYS procedure the start
// routine runs first; it makes the first error block hand an error to
// __DEFERROR (runtime/), which gives Zero divide 0 and ends the run at
// any other error. A program that defines its own ERRORSYS replaces it,
// as in Clipper. run.cpp reports an error the handler ends the run at
// from the statement that raised it, leaving the block's own line out.
inline constexpr std::string_view error_system_file = "<error system>";
inline constexpr std::string_view error_system_routine = "ERRORSYS";
inline constexpr std::string_view error_system_source =
    "PROCEDURE ErrorSys\n"
    "ERRORBLOCK({|e| __DefError(e)})\n"
    "RETURN\n";

}  // namespace textvid::program
