// Code page 437, the PC's character set, and its Unicode characters.
#pragma once

#include <cstdint>
#include <optional>

namespace textvid::charset {

// The character a PC shows for `byte`: the box-drawing, shading, accented
// and Greek characters above 7Fh, the glyphs of 01h-1Fh (smileys, card
// suits, arrows) and 7Fh, and a space for 00h.
char32_t glyph(std::uint8_t byte);

// The byte of code page 437 for a Unicode character: ASCII, control
// characters included, as itself; any other character shown by glyph() as
// that byte. None for characters code page 437 does not have.
std::optional<std::uint8_t> from_unicode(char32_t character);

}  // namespace textvid::charset
