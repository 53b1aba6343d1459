// Writing a run of characters with one attribute.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "../../input/mouse_cursor.hpp"
#include "platform/cell.hpp"
#include "video.hpp"

namespace textvid::screen::video {

namespace detail {

// Stores the characters of `text` before its first NUL as cells in
// `attribute`, from the start of `bytes`, which holds a cell for every
// character of `text`; returns how many it stored. The search for the NUL
// and the stores are one pass, and no cell past the NUL is touched.
std::size_t store_chars(std::span<std::uint8_t> bytes, std::string_view text,
                        std::uint8_t attribute);

// Fills the cells of `bytes` with spaces in `attribute`.
inline void store_spaces(std::span<std::uint8_t> bytes, std::uint8_t attribute) {
  const std::size_t cells = bytes.size() / sizeof(Cell);
  for (std::size_t i = 0; i < cells; ++i) platform::put_cell(bytes, i, {' ', attribute});
}

// write_text_run for a run that does not lie wholly inside video memory,
// or passes offset FFFFh: walked from cell_cursor, stretch by stretch.
void walk_run(std::string_view text, std::int16_t count, std::uint8_t attribute);

}  // namespace detail

// Writes `text` up to its first NUL (all of it when it holds none) from
// (row, column) on with `attribute`. A `count` of 1 or more fills exactly
// `count` cells: the text cut there, or padded with spaces; 0 or less
// writes the whole text and nothing more. Detects video_base if needed and
// hides the mouse cursor around the write. Inline: besides the stores, a
// run on the page costs a few tests, about as much as a call.
inline void write_text_run(std::int16_t row, std::int16_t column, std::string_view text,
                           std::int16_t count, std::uint8_t attribute) {
  ensure_video_base();
  input::MouseCursorHidden hidden;
  const platform::FarPointer start = cell_address(row, column);

  // The most cells the run can take: `count`, or one per byte of the text.
  const bool fixed = count >= 1;
  const std::size_t most = fixed ? static_cast<std::size_t>(count) : text.size();
  // When those cells lie wholly inside video memory without passing
  // offset FFFFh (any run on the displayed page), they are mapped once and
  // the run is stored straight, cell_cursor set once past it; any other
  // run is walked from cell_cursor.
  const std::size_t length = most * sizeof(Cell);
  if (start.offset + length <= 0x10000) {
    const platform::VideoMemory::Split split = platform::video_memory().map(start, length);
    if (split.before == 0 && split.inside.size() == length) {
      const std::size_t stored = detail::store_chars(split.inside, text.substr(0, most), attribute);
      const std::size_t cells = fixed ? most : stored;
      detail::store_spaces(
          split.inside.subspan(stored * sizeof(Cell), (cells - stored) * sizeof(Cell)), attribute);
      cell_cursor = {start.segment,
                     static_cast<std::uint16_t>(start.offset + cells * sizeof(Cell))};
      return;
    }
  }
  cell_cursor = start;
  detail::walk_run(text, count, attribute);
}

}  // namespace textvid::screen::video
