#include "picture/psf.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "byte_reader.hpp"
#include "charset/cp437.hpp"
#include "charset/utf8.hpp"

namespace textvid::picture {
namespace {

using Characters = std::unordered_map<char32_t, std::size_t>;

constexpr std::uint8_t psf1_magic[] = {0x36, 0x04};
constexpr std::uint8_t psf1_512_glyphs = 0x01;
constexpr std::uint8_t psf1_has_table = 0x02;
constexpr std::uint8_t psf1_has_sequences = 0x04;  // a table with sequences
constexpr std::uint16_t psf1_sequence_start = 0xFFFE;
constexpr std::uint16_t psf1_glyph_end = 0xFFFF;

constexpr std::uint8_t psf2_magic[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::uint32_t psf2_has_table = 0x01;
constexpr std::uint32_t psf2_header_size = 32;
constexpr std::uint8_t psf2_sequence_start = 0xFE;
constexpr std::uint8_t psf2_glyph_end = 0xFF;

bool starts_with(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

void check_size(ByteReader& in, std::uint32_t width, std::uint32_t height) {
  if (width != Font::width || height != Font::height) {
    in.fail("its glyphs are " + std::to_string(width) + "x" + std::to_string(height) +
            " pixels; the screen needs 8x16");
  }
}

// `count` glyphs of one byte a row, each Font::height rows.
std::vector<Font::Glyph> read_glyphs(ByteReader& in, std::uint32_t count) {
  const auto bytes = in.take(std::uint64_t{count} * Font::height);
  std::vector<Font::Glyph> glyphs(count);
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i * Font::height), Font::height,
                glyphs[i].begin());
  }
  return glyphs;
}

// A font without a Unicode table is in code page order; byte 00h, the blank,
// is left out so that the space is 20h's glyph.
Characters code_page_characters(std::size_t glyph_count) {
  Characters characters;
  for (std::size_t byte = 1; byte < std::min<std::size_t>(glyph_count, 256); ++byte) {
    characters.emplace(charset::glyph(static_cast<std::uint8_t>(byte)), byte);
  }
  return characters;
}

// The first glyph listed for a character keeps it.
Characters psf1_table(ByteReader& in, std::size_t glyph_count) {
  Characters characters;
  for (std::size_t index = 0; index < glyph_count; ++index) {
    bool in_sequence = false;
    for (std::uint16_t entry = in.u16_le(); entry != psf1_glyph_end; entry = in.u16_le()) {
      if (entry == psf1_sequence_start) in_sequence = true;
      if (!in_sequence) characters.emplace(entry, index);
    }
  }
  return characters;
}

Characters psf2_table(ByteReader& in, std::size_t glyph_count) {
  Characters characters;
  for (std::size_t index = 0; index < glyph_count; ++index) {
    std::string singles;  // UTF-8 up to the first sequence
    bool in_sequence = false;
    for (std::uint8_t byte = in.u8(); byte != psf2_glyph_end; byte = in.u8()) {
      if (byte == psf2_sequence_start) in_sequence = true;
      if (!in_sequence) singles.push_back(static_cast<char>(byte));
    }
    for (std::size_t position = 0; position < singles.size();) {
      const auto character = charset::next_utf8(singles, position);
      if (!character) in.fail("its Unicode table holds malformed UTF-8");
      characters.emplace(*character, index);
    }
  }
  return characters;
}

Font parse_psf1(ByteReader& in) {
  in.take(sizeof psf1_magic);
  const std::uint8_t mode = in.u8();
  const std::uint8_t height = in.u8();
  check_size(in, Font::width, height);
  const std::uint32_t count = (mode & psf1_512_glyphs) ? 512 : 256;
  auto glyphs = read_glyphs(in, count);
  auto characters = (mode & (psf1_has_table | psf1_has_sequences)) ? psf1_table(in, count)
                                                                   : code_page_characters(count);
  return Font(std::move(glyphs), std::move(characters));
}

Font parse_psf2(ByteReader& in) {
  in.take(sizeof psf2_magic);
  in.u32_le();  // version: 0 is the only one, and nothing depends on it
  const std::uint32_t header_size = in.u32_le();
  const std::uint32_t flags = in.u32_le();
  const std::uint32_t count = in.u32_le();
  const std::uint32_t glyph_bytes = in.u32_le();
  const std::uint32_t height = in.u32_le();
  const std::uint32_t width = in.u32_le();
  check_size(in, width, height);
  if (glyph_bytes != Font::height) in.fail("its glyph size disagrees with 8x16");
  if (header_size < psf2_header_size) in.fail("its header is too short");
  if (count == 0) in.fail("it has no glyphs");
  in.seek(header_size);
  auto glyphs = read_glyphs(in, count);
  auto characters = (flags & psf2_has_table) ? psf2_table(in, count) : code_page_characters(count);
  return Font(std::move(glyphs), std::move(characters));
}

}  // namespace

Font parse_psf(std::span<const std::uint8_t> bytes, const std::string& name) {
  ByteReader in(bytes, name);
  if (starts_with(bytes, psf1_magic)) return parse_psf1(in);
  if (starts_with(bytes, psf2_magic)) return parse_psf2(in);
  in.fail("it is not a PC Screen Font (version 1 or 2)");
}

}  // namespace textvid::picture
