// The bounds every script runs within, and the one conversion from a
// script number to a size or a count.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace textvid::script {

// Strings never grow past this, as in the original runtime; string
// literals are held to it as well.
inline constexpr std::size_t max_string_length = 65535;
inline constexpr std::size_t max_literal_length = max_string_length;
// Arrays hold at most this many elements, like strings' bytes.
inline constexpr std::size_t max_array_length = 65535;
// User function calls nest at most this deep.
inline constexpr int max_call_depth = 1000;
// Parameters and LOCALs of one function together.
inline constexpr int max_locals = 255;
// Arguments of one call.
inline constexpr int max_arguments = 255;
// One line of `?` output, in UTF-8 bytes.
inline constexpr std::size_t max_print_line = 262144;
// What a run may keep in strings and arrays unless told otherwise.
inline constexpr std::uint64_t default_memory_budget = 256ull << 20;

// A script number as a count of at most `max`: truncated toward zero;
// anything below 1 is 0; anything above `max` is max + 1, which the caller
// refuses or clamps. Every number that becomes a size, a count or an index
// passes through here.
inline std::size_t to_count(double number, std::size_t max) {
  if (!(number >= 1)) return 0;
  if (number > static_cast<double>(max)) return max + 1;
  return static_cast<std::size_t>(std::trunc(number));
}

}  // namespace textvid::script
