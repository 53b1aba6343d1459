// The text screen as the video BIOS and the host see it.
#pragma once

#include <cstddef>

namespace textvid::platform {

inline constexpr int screen_rows = 25;
inline constexpr int screen_columns = 80;
inline constexpr int bytes_per_cell = 2;  // character, then attribute
inline constexpr int bytes_per_row = screen_columns * bytes_per_cell;
inline constexpr std::size_t page_bytes = std::size_t{screen_rows} * bytes_per_row;

inline constexpr int monochrome_mode = 7;

}  // namespace textvid::platform
