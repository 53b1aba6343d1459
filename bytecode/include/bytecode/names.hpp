// How names compare: case-insensitively, and only their first ten
// characters count (`showformatX` is SHOWFORMAT), as in the original
// runtime. Functions, memvars, fields and messages all follow it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace textvid::bytecode {

inline constexpr std::size_t significant_length = 10;

// The name's significant part in ASCII upper case: the key every table
// looks names up by.
std::string significant_name(std::string_view name);

// Whether two names are the same name, without making either's key.
bool same_name(std::string_view a, std::string_view b);

// A routine named in parentheses is the host's own, never the script's
// (the start routine that calls the main procedure, a file's statics'
// first values): PROCNAME counts it as past the outermost and an error's
// calls leave it out. No script can name a routine so.
inline bool is_host_routine(std::string_view name) { return name.starts_with('('); }

}  // namespace textvid::bytecode
