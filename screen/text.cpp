#include "screen/text.hpp"

#include "binding/call.hpp"
#include "video/text_run.hpp"

namespace textvid::screen {

using binding::arg_int;

namespace {

// The text argument at `position`, NULs and all; empty when there is none.
std::string_view text_arg(int position) {
  const std::span<const char> bytes = binding::arg_text_bytes(position);
  return {bytes.data(), bytes.size()};
}

}  // namespace

void show() {
  const std::int16_t row = arg_int(1);
  const std::int16_t column = arg_int(2);
  const std::int16_t attribute = arg_int(4);
  const std::string_view text = text_arg(3);
  // A count of 0 writes every character and pads nothing.
  video::write_text_run(row, column, text, 0, static_cast<std::uint8_t>(attribute));
}

void show_format() {
  const std::int16_t row = arg_int(1);
  const std::int16_t column = arg_int(2);
  const std::int16_t width = arg_int(4);
  const std::int16_t attribute = arg_int(5);
  const std::string_view text = text_arg(3);
  video::write_text_run(row, column, text, width, static_cast<std::uint8_t>(attribute));
}

}  // namespace textvid::screen
