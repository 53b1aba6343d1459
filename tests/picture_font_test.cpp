// Console fonts: PSF versions 1 and 2, their Unicode tables, malformed and
// truncated files, and the PC font found at run time.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "charset/cp437.hpp"
#include "picture/font_file.hpp"
#include "picture/picture_error.hpp"
#include "picture/psf.hpp"

namespace textvid::picture {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put_u32(Bytes& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Glyph i of the test fonts has every row (i + 1) * 11h, so a glyph tells
// which one it is by its first row.
void put_glyphs(Bytes& out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    out.insert(out.end(), 16, static_cast<std::uint8_t>((i + 1) * 0x11));
}

struct Psf2 {
  std::vector<std::string> table =
      {};  // UTF-8 per glyph (FEh may start sequences); empty: no table
  std::uint32_t header_size = 32, count = 3, glyph_bytes = 16, height = 16, width = 8;

  Bytes bytes() const {
    Bytes out = {0x72, 0xB5, 0x4A, 0x86};
    for (std::uint32_t field :
         {0u, header_size, table.empty() ? 0u : 1u, count, glyph_bytes, height, width}) {
      put_u32(out, field);
    }
    out.resize(std::max<std::size_t>(out.size(), header_size));
    put_glyphs(out, count);
    for (const auto& entry : table) {
      out.insert(out.end(), entry.begin(), entry.end());
      out.push_back(0xFF);
    }
    return out;
  }
};

// 256 glyphs; `table` lists the entries of the glyphs that have some.
Bytes psf1(std::uint8_t height, const std::map<std::size_t, std::vector<std::uint16_t>>& table) {
  Bytes out = {0x36, 0x04, static_cast<std::uint8_t>(table.empty() ? 0x00 : 0x02), height};
  put_glyphs(out, 256);
  for (std::size_t i = 0; !table.empty() && i < 256; ++i) {
    std::vector<std::uint16_t> entries;
    if (const auto found = table.find(i); found != table.end()) entries = found->second;
    entries.push_back(0xFFFF);
    for (std::uint16_t entry : entries) {
      out.push_back(static_cast<std::uint8_t>(entry));
      out.push_back(static_cast<std::uint8_t>(entry >> 8));
    }
  }
  return out;
}

// The message of the PictureError `action` throws, or "no error".
std::string error_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const PictureError& error) {
    return error.what();
  }
  return "no error";
}

std::uint8_t first_row(const Font& font, char32_t character) { return font.glyph(character)[0]; }

TEST(Psf, Version2MapsCharactersThroughItsUnicodeTable) {
  // Glyph 1 also draws the sequence A + combining ring, which is skipped.
  const Font font = parse_psf(Psf2{.table = {"\xEF\xBF\xBD",
                                             "A\xC3\x84\xFE"
                                             "A\xCC\x8A",
                                             "\xE2\x95\x94"}}
                                  .bytes(),
                              "t.psf");
  EXPECT_EQ(first_row(font, U'A'), 0x22);
  EXPECT_EQ(first_row(font, U'Ä'), 0x22);
  EXPECT_EQ(first_row(font, U'╔'), 0x33);
  EXPECT_FALSE(font.has(U'\u030A'));
  EXPECT_EQ(first_row(font, U'Z'), 0x11) << "a missing character shows U+FFFD";
}

TEST(Psf, Version1MapsCharactersThroughItsUnicodeTable) {
  const Font font =
      parse_psf(psf1(16, {{0x3F, {U'?'}}, {0xC9, {0x2554, 0xFFFE, 0x41, 0x30A}}}), "t.psf");
  EXPECT_EQ(first_row(font, U'╔'), static_cast<std::uint8_t>(0xCA * 0x11));
  EXPECT_FALSE(font.has(U'A'));
  EXPECT_EQ(first_row(font, U'Z'), static_cast<std::uint8_t>(0x40 * 0x11)) << "'?' stands in";
}

TEST(Psf, AFontWithoutTableIsInCodePageOrder) {
  const Font font = parse_psf(psf1(16, {}), "t.psf");
  EXPECT_EQ(first_row(font, U'╔'), static_cast<std::uint8_t>(0xCA * 0x11));
  EXPECT_EQ(first_row(font, U' '), static_cast<std::uint8_t>(0x21 * 0x11)) << "20h, not 00h";
  EXPECT_EQ(first_row(parse_psf(Psf2{}.bytes(), "t.psf"), U'☺'), 0x22);
}

TEST(Psf, EveryTruncationIsAnError) {
  for (const Bytes& whole : {psf1(16, {{0x41, {U'A'}}}), Psf2{.table = {"a",
                                                                        "b\xFE"
                                                                        "cd",
                                                                        "e"}}
                                                             .bytes()}) {
    ASSERT_EQ(error_of([&] { parse_psf(whole, "t.psf"); }), "no error");
    for (std::size_t size = 0; size < whole.size(); ++size) {
      // A buffer of exactly `size` bytes, so a read past it is caught.
      const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
      EXPECT_NE(error_of([&] { parse_psf(part, "t.psf"); }).find("t.psf: not a usable font"),
                std::string::npos)
          << size << " of " << whole.size();
    }
  }
}

TEST(Psf, MalformedFontsAreErrors) {
  const struct {
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {{'h', 'e', 'l', 'l', 'o'}, "not a PC Screen Font"},
      {psf1(8, {}), "8x8 pixels; the screen needs 8x16"},
      {Psf2{.width = 9}.bytes(), "9x16 pixels"},
      {Psf2{.glyph_bytes = 32}.bytes(), "glyph size disagrees"},
      {Psf2{.header_size = 16}.bytes(), "header is too short"},
      {[] {
         auto b = Psf2{}.bytes();
         b[8] = 0xFF;
         return b;
       }(),
       "points past its end"},
      {Psf2{.count = 0}.bytes(), "no glyphs"},
      {[] {
         auto b = Psf2{}.bytes();
         b[16] = b[17] = b[18] = b[19] = 0xFF;
         return b;
       }(),
       "ends early"},
      {Psf2{.table = {"A", "\xC3", "B"}}.bytes(), "malformed UTF-8"},
  };
  for (const auto& c : cases) {
    const std::string error = error_of([&] { parse_psf(c.bytes, "t.psf"); });
    EXPECT_EQ(error.rfind("t.psf: not a usable font: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

std::string temp_path(const std::string& name) { return ::testing::TempDir() + "textvid_" + name; }

void write_file(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

TEST(FontFile, ThePcFontHasEveryCodePageGlyph) {
  const Font& font = pc_font();
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_TRUE(font.has(charset::glyph(static_cast<std::uint8_t>(byte)))) << byte;
  }
}

TEST(FontFile, AMissingFontNamesItsPathAndPackage) {
  const std::string error = error_of([] {
    load_font({"/nonexistent/textvid/x.psf.gz", "console-data"});
  });
  EXPECT_EQ(error,
            "cannot open the screen font /nonexistent/textvid/x.psf.gz: No such file or directory; "
            "it comes with the Debian package console-data (apt-get install console-data)");
}

TEST(FontFile, ReadsPlainAndRejectsCutOrOversizedCompressedFiles) {
  const std::string plain = temp_path("plain.psf");
  write_file(plain, Psf2{.table = {"x", "y", "z"}}.bytes());
  EXPECT_EQ(first_row(load_font({plain, "p"}), U'y'), 0x22);

  std::ifstream in(pc_font_source().path, std::ios::binary);
  const Bytes packed{std::istreambuf_iterator<char>(in), {}};
  const std::string cut = temp_path("cut.psf.gz");
  write_file(
      cut, Bytes(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packed.size() / 2)));
  EXPECT_NE(error_of([&] { load_font({cut, "p"}); }).find(cut), std::string::npos);

  const std::string huge = temp_path("huge.psf.gz");
  gzFile out = gzopen(huge.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  const Bytes zeros(1 << 16);
  for (int i = 0; i < 32; ++i) gzwrite(out, zeros.data(), static_cast<unsigned>(zeros.size()));
  gzclose(out);
  EXPECT_NE(error_of([&] { load_font({huge, "p"}); }).find("too large"), std::string::npos);
}

}  // namespace
}  // namespace textvid::picture
