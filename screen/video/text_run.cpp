/*
 * Holds write_text_run's rare paths: the walk for runs not wholly inside video memory, and the
 * path that detects video_base and hides the mouse cursor.
 */
#include "text_run.hpp"

#include <algorithm>

namespace textvid::screen::video::text_run_detail {

using text_blocks::store_chars;
using text_blocks::store_spaces;

// The run's characters are found first, then stored stretch by stretch.
void walk_run(std::string_view text, std::int16_t count, std::uint8_t attribute) {
  // A count of 1 or more fixes the run's length; otherwise the characters before the first NUL set
  // it.
  const bool fixed = count >= 1;
  const std::string_view candidates =
      text.substr(0, fixed ? static_cast<std::size_t>(count) : text.size());
  // With no NUL, find gives npos and substr keeps every candidate.
  const std::string_view chars = candidates.substr(0, candidates.find('\0'));
  std::size_t next = 0;  // index in the run of the first cell visited
  walk_cells(fixed ? static_cast<std::size_t>(count) : chars.size(),
             [&](std::span<std::uint8_t> bytes, std::size_t visited) {
               if (!bytes.empty()) {
                 // Clamped, so stretches past the characters get an empty part and become spaces:
                 // "AB" with count 5 stores A, B, then three spaces.
                 const std::string_view part = chars.substr(std::min(next, chars.size()), visited);
                 store_spaces(bytes.subspan(store_chars(bytes, part, attribute) * sizeof(Cell)),
                              attribute);
               }
               next += visited;
             });
}

void write_detected_bracketed_run(std::int16_t row, std::int16_t column, std::string_view text,
                                  std::int16_t count, std::uint8_t attribute) {
  ensure_video_base();
  const input::MouseCursorHidden hidden;
  store_run(row, column, text, count, attribute);
}

}  // namespace textvid::screen::video::text_run_detail
