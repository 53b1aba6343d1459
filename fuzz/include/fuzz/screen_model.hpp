// What the screen functions must leave in video memory, worked out from
// their contracts cell by cell, independently of how the module walks it.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/video_memory.hpp"

namespace textvid::fuzz {

using Window = std::array<std::uint8_t, platform::VideoMemory::window_size>;

// A rectangle's four arguments as the functions read them (16-bit signed,
// inclusive edges).
struct Edges {
  std::int16_t top = 0, left = 0, bottom = 0, right = 0;
};

// Video memory as the module addresses it: cells 2 bytes each from offset 0
// of one segment (B000h or B800h), reached with a 16-bit offset.
class CellSpace {
 public:
  static constexpr std::size_t cells = 0x8000;

  explicit CellSpace(std::uint16_t segment) : segment_(segment) {}

  // The cell of (row, column): row * 80 + column in 16-bit offset
  // arithmetic, so rows and columns wrap.
  static std::size_t cell_of(std::int32_t row, std::int32_t column);
  // The window index of byte `byte` (0 character, 1 attribute) of `cell`,
  // or none when that address lies outside video memory.
  std::optional<std::size_t> window_index(std::size_t cell, int byte) const;
  // The cell and byte a window index is reached as, or none when the
  // segment does not reach it.
  std::optional<std::size_t> offset_of(std::size_t window_index) const;

 private:
  std::uint16_t segment_;
};

// SHOW and SHOWFORMAT: `cells` cells from (row, column), the i-th holding
// text[i] while the text lasts and a space after it, all in `attribute`;
// a later cell of a run that wraps wins.
void expect_text_run(Window& window, const CellSpace& space, std::int32_t row, std::int32_t column,
                     std::string_view text, std::size_t cells, std::uint8_t attribute);

// BOX_ATTR: every cell of the rectangle gets `attribute`; characters stay.
void expect_attributes(Window& window, const CellSpace& space, Edges rect, std::uint8_t attribute);

// SAVESCR and RESTSCR: byte k of the buffer is byte k % 2 of the cell
// k / 2 of the rectangle counted row by row, for k below the buffer's
// length. A save reads such addresses (FFh outside video memory) into the
// buffer; a restore writes them in that order.
void expect_save(const Window& window, const CellSpace& space, Edges rect, std::string& buffer);
void expect_restore(Window& window, const CellSpace& space, Edges rect, std::string_view buffer);

// FACESCROLL through the video BIOS, on the displayed page that starts at
// window index `page`: the window clipped to 25 x 80; up by `lines` rows,
// the i-th row of it taking the (i + lines)-th, or down; rows with nothing
// to take, or all of them for 0 lines or more than its height, blank with
// 20h in `attribute`.
enum class ScrollDirection { up, down };
void expect_scroll(Window& window, std::size_t page, ScrollDirection direction, std::uint8_t lines,
                   std::uint8_t attribute, std::uint8_t top, std::uint8_t left, std::uint8_t bottom,
                   std::uint8_t right);

// BOX is checked by where and what it may write rather than cell by cell:
// only cells of its rows (top, bottom and those between) within its first
// 80 columns or at its right side, attributes only `attribute`, characters
// only the frame's first nine bytes other than NUL, or spaces.
class BoxFootprint {
 public:
  BoxFootprint(Edges rect, std::string_view frame, std::uint8_t attribute);

  // Why `value` may not appear at `window_index`, or nothing when it may.
  std::optional<std::string> refuse(const CellSpace& space, std::size_t window_index,
                                    std::uint8_t value) const;

 private:
  void mark_row(std::int32_t row, std::int32_t first_column, std::int32_t columns);

  std::bitset<CellSpace::cells> cells_;
  std::bitset<256> characters_;
  std::uint8_t attribute_;
};

}  // namespace textvid::fuzz
