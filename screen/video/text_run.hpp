// Writing a run of characters with one attribute.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "../../input/mouse_cursor.hpp"
#include "platform/pc.hpp"
#include "text_blocks.hpp"
#include "video.hpp"

namespace textvid::screen::video {

namespace text_run_detail {

// The run wherever it lies, from cell_cursor, stretch by stretch as
// walk_cells visits it: any run not wholly inside video memory.
[[gnu::cold]] void walk_run(std::string_view text, std::int16_t count, std::uint8_t attribute);

// The run when video_base is still to be detected or its bracket reaches
// the driver.
[[gnu::cold]] void write_detected_bracketed_run(std::int16_t row, std::int16_t column,
                                                std::string_view text, std::int16_t count,
                                                std::uint8_t attribute);

// The run without its cursor bracket, once video_base is known.
[[gnu::always_inline]] inline void store_run(std::int16_t row, std::int16_t column,
                                             std::string_view text, std::int16_t count,
                                             std::uint8_t attribute) {
  const platform::FarPointer start = cell_address(row, column);
  // The most cells the run can take: `count`, or one per byte of the text.
  const bool fixed = count >= 1;
  const std::size_t most = fixed ? static_cast<std::size_t>(count) : text.size();
  // When those cells lie wholly inside video memory (any run on the
  // displayed page) they are mapped once and the run is stored straight,
  // cell_cursor set once past it; any other run is walked.
  const std::span<std::uint8_t> bytes =
      platform::video_memory().map_whole(start, most * sizeof(Cell));
  if (bytes.data() == nullptr) [[unlikely]] {
    cell_cursor = start;
    return walk_run(text, count, attribute);
  }
  const std::size_t stored = text_blocks::store_chars(bytes, text.substr(0, most), attribute);
  const std::size_t cells = fixed ? most : stored;
  text_blocks::store_spaces(bytes.subspan(stored * sizeof(Cell), (cells - stored) * sizeof(Cell)),
                            attribute);
  cell_cursor = {start.segment, static_cast<std::uint16_t>(start.offset + cells * sizeof(Cell))};
}

}  // namespace text_run_detail

// Writes `text` up to its first NUL (all of it when it holds none) from
// (row, column) on with `attribute`. A `count` of 1 or more fills exactly
// `count` cells: the text cut there, or padded with spaces; 0 or less
// writes the whole text and nothing more. Detects video_base if needed and
// hides the mouse cursor around the write.
//
// Inline, down to the stores: in a script function it is then one path
// from the arguments to video memory, with no call and no second frame
// (some 30 instructions fewer for SHOW). The rare cases are out of line.
[[gnu::always_inline]] inline void write_text_run(std::int16_t row, std::int16_t column,
                                                  std::string_view text, std::int16_t count,
                                                  std::uint8_t attribute) {
  if (video_base.is_null() || !input::CursorBracket().skipped()) [[unlikely]]
    return text_run_detail::write_detected_bracketed_run(row, column, text, count, attribute);
  text_run_detail::store_run(row, column, text, count, attribute);
}

}  // namespace textvid::screen::video
