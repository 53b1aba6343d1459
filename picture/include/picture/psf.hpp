// PC Screen Font files, versions 1 and 2, as console fonts are shipped
// (uncompressed: the caller inflates a .gz first).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "picture/font.hpp"

namespace textvid::picture {

// The font in `bytes`, its characters taken from its Unicode table (single
// characters only; combining sequences are skipped) or, for a font without
// one, from its glyph order read as code page 437. Throws PictureError,
// naming `name`, for anything but a well-formed font of 8x16 glyphs.
Font parse_psf(std::span<const std::uint8_t> bytes, const std::string& name);

}  // namespace textvid::picture
