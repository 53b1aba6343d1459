#include "screen/text.hpp"

#include "binding/call.hpp"
#include "video/text_run.hpp"

namespace textvid::screen {

namespace {

// The text argument at `position`, NULs and all; empty when there is none.
std::string_view text_arg(int position) {
  const std::span<const char> bytes = binding::arg_text_bytes(position);
  return {bytes.data(), bytes.size()};
}

}  // namespace

void show() {
  const auto [row, column, attribute] = binding::arg_ints<1, 2, 4>();
  const std::string_view text = text_arg(3);
  // A count of 0 writes every character and pads nothing.
  video::write_text_run(row, column, text, 0, static_cast<std::uint8_t>(attribute));
}

void show_format() {
  const auto [row, column, width, attribute] = binding::arg_ints<1, 2, 4, 5>();
  const std::string_view text = text_arg(3);
  video::write_text_run(row, column, text, width, static_cast<std::uint8_t>(attribute));
}

}  // namespace textvid::screen
