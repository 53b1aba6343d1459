#include "picture/font.hpp"

#include <cassert>
#include <utility>

namespace textvid::picture {

Font::Font(std::vector<Glyph> glyphs, std::unordered_map<char32_t, std::size_t> characters)
    : glyphs_(std::move(glyphs)), characters_(std::move(characters)) {
  for ([[maybe_unused]] const auto& [character, index] : characters_)
    assert(index < glyphs_.size());
  for (char32_t stand_in : {U'\uFFFD', U'?'}) {
    if (has(stand_in)) {
      fallback_ = glyph(stand_in);
      break;
    }
  }
}

const Font::Glyph& Font::glyph(char32_t character) const {
  const auto found = characters_.find(character);
  return found == characters_.end() ? fallback_ : glyphs_[found->second];
}

}  // namespace textvid::picture
