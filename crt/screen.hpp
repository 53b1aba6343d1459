// The screen's cells as the runtime's functions reach them: the
// displayed page, text written clipped to it, the colours in force, the
// cursor pushed to the video BIOS, and the arguments they take.
#pragma once

#include <cstdint>
#include <string_view>

#include "crt/context.hpp"
#include "platform/cell.hpp"
#include "platform/screen_geometry.hpp"
#include "vm/native.hpp"

namespace textvid::crt {

inline constexpr int max_row = platform::screen_rows - 1;
inline constexpr int max_column = platform::screen_columns - 1;

// The displayed page's first byte: found once per run with INT 10h
// function 0Fh (mode 7 from B000:0000, the others from B800:0000).
std::uint8_t* page(Context& context);

// The attribute the colour setting in force paints with: the selected
// one (COLORSELECT), the standard one for enhanced and unselected while
// SET INTENSITY is off. The colours follow SET(_SET_COLOR) too.
const ColorSet& colors(Context& context);
std::uint8_t paint_attribute(Context& context);
// A COLOR clause's first setting, or the one in force when it gives none.
std::uint8_t clause_attribute(Context& context, const vm::Item& color);

// `text` from (row, column) in `attribute` on one row, the part outside
// the screen dropped: one copy, no allocation.
void put_text(std::uint8_t* page, int row, int column, std::string_view text,
              std::uint8_t attribute);

// The runtime's cursor and its shape to the video BIOS (functions 02h
// and 01h), each only when it differs from what the BIOS was last given.
void push_cursor(Context& context);

// A script number as a coordinate: its whole part, held to 16 bits; any
// other value is `absent`.
int coordinate(const vm::Item& item, int absent);

// An item's text as `?` and DEVOUT write it, code page 437 bytes,
// appended to `out`: a number in its width, a date as SET DATE has it.
void append_item(std::string& out, const vm::Item& item, const values::Settings& settings);

}  // namespace textvid::crt
