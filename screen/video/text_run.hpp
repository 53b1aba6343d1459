// Writing a run of characters with one attribute.
#pragma once

#include <cstdint>
#include <string_view>

namespace textvid::screen::video {

// Writes `text` up to its first NUL (all of it when it holds none) from
// (row, column) on with `attribute`. A `count` of 1 or more fills exactly
// `count` cells: the text cut there, or padded with spaces; 0 or less
// writes the whole text and nothing more. Detects video_base if needed and
// hides the mouse cursor around the write.
void write_text_run(std::int16_t row, std::int16_t column, std::string_view text,
                    std::int16_t count, std::uint8_t attribute);

}  // namespace textvid::screen::video
