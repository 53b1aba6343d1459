// UTF-8, the encoding of script files and of everything textvid prints.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace textvid::charset {

void append_utf8(std::string& out, char32_t character);

// The character starting at `text[position]`, moving `position` past it;
// none for a malformed or truncated sequence (position then moves one byte).
std::optional<char32_t> next_utf8(std::string_view text, std::size_t& position);

}  // namespace textvid::charset
