#include "screen.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/far_pointer.hpp"
#include "platform/pc.hpp"
#include "runtime/set.hpp"
#include "values/date.hpp"
#include "values/number.hpp"
#include "values/transform.hpp"

namespace textvid::crt {

std::uint8_t* page(Context& context) {
  ScreenState& screen = context.screen();
  if (screen.page != nullptr) [[likely]]
    return screen.page;
  const platform::Registers mode = platform::int86(0x10, {.ax = 0x0F00});
  const std::uint16_t segment = platform::low(mode.ax) == platform::monochrome_mode
                                    ? platform::monochrome_segment
                                    : platform::colour_segment;
  // Both pages lie wholly inside video memory.
  screen.page = platform::video_memory().map_whole({segment, 0}, platform::page_bytes).data();
  return screen.page;
}

const ColorSet& colors(Context& context) {
  ScreenState& screen = context.screen();
  const std::string& source = context.kept(runtime::SetNumber::COLOR).text;
  if (source != screen.colors_source) [[unlikely]] {
    // SET(_SET_COLOR, x) changed them behind SETCOLOR's back.
    screen.colors = parse_colors(source, screen.colors);
    screen.colors_source = source;
  }
  return screen.colors;
}

std::uint8_t paint_attribute(Context& context) {
  const ColorSet& set = colors(context);
  ColorSlot slot = context.screen().selected;
  if (slot != ColorSlot::standard && !context.kept(runtime::SetNumber::INTENSITY).logical &&
      (slot == ColorSlot::enhanced || slot == ColorSlot::unselected)) {
    slot = ColorSlot::standard;
  }
  return set[slot];
}

std::uint8_t clause_attribute(Context& context, const vm::Item& color) {
  if (!color.is_string()) return paint_attribute(context);
  const std::string_view text = color.text();
  const std::string_view first = text.substr(0, text.find(','));
  if (first.find_first_not_of(' ') == std::string_view::npos) return paint_attribute(context);
  return parse_color_pair(first);
}

void put_text(std::uint8_t* page, int row, int column, std::string_view text,
              std::uint8_t attribute) {
  if (row < 0 || row > max_row || column > max_column) return;
  if (column < 0) {
    const auto skipped = static_cast<std::size_t>(-static_cast<long>(column));
    if (skipped >= text.size()) return;
    text.remove_prefix(skipped);
    column = 0;
  }
  const std::size_t cells =
      std::min(text.size(), static_cast<std::size_t>(platform::screen_columns - column));
  std::uint8_t* at = page + platform::cell_index(row, column) * platform::bytes_per_cell;
  for (std::size_t i = 0; i < cells; ++i) {
    at[2 * i] = static_cast<std::uint8_t>(text[i]);
    at[2 * i + 1] = attribute;
  }
}

namespace {

// SETCURSOR's shapes as scan lines (CH, CL) of an 8-line cell: none (bit
// 5 hides it), underline, lower half, full block, upper half.
constexpr std::uint16_t shape_lines[cursor_shapes] = {0x2000, 0x0607, 0x0407, 0x0007, 0x0003};

// A coordinate as a BIOS byte: off the screen stays off it.
std::uint8_t bios_byte(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

void push_cursor(Context& context) {
  ScreenState& screen = context.screen();
  if (screen.row != screen.bios_row || screen.column != screen.bios_column) {
    platform::int86(0x10, {.ax = 0x0200,
                           .dx = platform::word(bios_byte(screen.row), bios_byte(screen.column))});
    screen.bios_row = screen.row;
    screen.bios_column = screen.column;
  }
  if (screen.cursor_shape != screen.bios_shape) {
    platform::int86(0x10, {.ax = 0x0100, .cx = shape_lines[screen.cursor_shape]});
    screen.bios_shape = screen.cursor_shape;
  }
}

int coordinate(const vm::Item& item, int absent) {
  if (!item.is_number()) return absent;
  const double value = item.number();
  if (!(value == value)) return absent;  // not a number
  return static_cast<int>(std::clamp(std::trunc(value), -32768.0, 32767.0));
}

void append_item(std::string& out, const vm::Item& item, const values::Settings& settings) {
  switch (item.type()) {
    case vm::Type::number:
      out += values::display_number({item.number(), item.width(), item.decimals()}, settings);
      break;
    case vm::Type::string:
    case vm::Type::memo: out += item.text(); break;
    case vm::Type::logical: out += values::display_logical(item.logical()); break;
    case vm::Type::date: out += values::dtoc(item.day(), settings); break;
    case vm::Type::nil: out += "NIL"; break;
    case vm::Type::array: out += "{...}"; break;
    case vm::Type::block: out += "{||...}"; break;
    default: out += "Object"; break;
  }
}

}  // namespace textvid::crt
