// The files a run or check loads, from the operands as given: files, a
// folder's .prg files, and @FILE lists in the manner of the original
// compiler's .clp scripts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace textvid::command {

// Bounds on what operands may name, each a clear error with the path: a
// real application is a few hundred files; a list is a page of names.
inline constexpr std::size_t most_script_files = 2000;
inline constexpr std::size_t most_list_bytes = 256 * 1024;
inline constexpr int deepest_list_nesting = 8;

// The paths of the files to load, in order, the first the main file:
// - a file as it is ("-" is standard input);
// - a folder: its regular files named *.prg (any case), sorted by name
//   byte by byte; one with none is an error;
// - @FILE: the names FILE lists, one a line, each read as an operand of
//   its own (a folder, another @LIST); blank lines and lines starting
//   with `*` or `;` are skipped, blanks around a name dropped, a name
//   without an extension gets .prg, and a relative name is taken from
//   FILE's folder.
// A file named twice (by any path) is loaded once, where first named.
// Throws FileError naming the path: one unreadable or missing, a list
// larger than most_list_bytes or nested deeper than deepest_list_nesting,
// more than most_script_files files in all.
std::vector<std::string> script_files(const std::vector<std::string>& operands);

}  // namespace textvid::command
