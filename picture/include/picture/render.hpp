// The text page as a PC shows it: 25 rows of 80 cells, each 8x16 pixels,
// so 640x400.
#pragma once

#include <cstdint>
#include <span>

#include "picture/font.hpp"
#include "picture/image.hpp"
#include "platform/screen_geometry.hpp"

namespace textvid::picture {

inline constexpr int image_width = platform::screen_columns * Font::width;
inline constexpr int image_height = platform::screen_rows * Font::height;

// Each cell is its character byte then its attribute byte, as in video
// memory. Mode 7 shows the monochrome adapter's look (underline on the
// glyph's underline row), any other mode the colour adapter's. Blinking
// cells are drawn steady, as in the visible half of the blink.
Image render(std::span<const std::uint8_t, platform::page_bytes> page, int mode, const Font& font);

// With pc_font(), so it may throw PictureError when the font is missing.
Image render(std::span<const std::uint8_t, platform::page_bytes> page, int mode);

}  // namespace textvid::picture
