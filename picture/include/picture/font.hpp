// A bitmap font of the PC's text-mode look: 8x16 glyphs, each reached
// through the Unicode character it shows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace textvid::picture {

class Font {
 public:
  static constexpr int width = 8;
  static constexpr int height = 16;
  // One byte a pixel row, the leftmost pixel in bit 7.
  using Glyph = std::array<std::uint8_t, height>;

  // Every index in `characters` must be below glyphs.size().
  Font(std::vector<Glyph> glyphs, std::unordered_map<char32_t, std::size_t> characters);

  bool has(char32_t character) const { return characters_.contains(character); }
  // The glyph of `character`; for one the font lacks, its replacement
  // character U+FFFD, else its '?', else a blank.
  const Glyph& glyph(char32_t character) const;

 private:
  std::vector<Glyph> glyphs_;
  std::unordered_map<char32_t, std::size_t> characters_;
  Glyph fallback_{};
};

}  // namespace textvid::picture
