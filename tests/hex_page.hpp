// Reading a page back from the command's hex dump.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

#include "platform/screen_geometry.hpp"

namespace textvid::testing {

using PageBytes = std::array<std::uint8_t, platform::page_bytes>;

// The page of a hex dump that ends `output` (`?` lines may come first);
// none when its last 25 lines are not such a dump.
inline std::optional<PageBytes> page_from_hex(const std::string& output) {
  constexpr std::size_t line_length = platform::screen_columns * 5;  // "4107 " x 80, last with \n
  constexpr std::size_t dump_length = platform::screen_rows * line_length;
  if (output.size() < dump_length) return std::nullopt;
  std::istringstream cells(output.substr(output.size() - dump_length));
  PageBytes page{};
  for (std::size_t i = 0; i < platform::screen_cells; ++i) {
    std::string token;
    if (!(cells >> token) || token.size() != 4) return std::nullopt;
    const unsigned long cell = std::stoul(token, nullptr, 16);
    const auto character = static_cast<std::uint8_t>(cell >> 8);
    platform::put_cell(page, i, {character, static_cast<std::uint8_t>(cell)});
  }
  return page;
}

}  // namespace textvid::testing
