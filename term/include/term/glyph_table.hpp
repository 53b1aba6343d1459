// The character the live view draws for each byte of the page.
#pragma once

#include <array>

namespace textvid::term {

// Each byte's code page 437 glyph (charset::glyph), or '?' where the C
// library, in its current LC_CTYPE, does not give the glyph exactly one
// column: a wider or unknown one would shift the rest of its row.
std::array<wchar_t, 256> glyph_table();

}  // namespace textvid::term
