// Code page 437 glyphs, UTF-8 and ASCII upper case.
#include <gtest/gtest.h>

#include <string>

#include "charset/ascii.hpp"
#include "charset/cp437.hpp"
#include "charset/utf8.hpp"

namespace textvid::charset {
namespace {

TEST(Cp437, EveryByteRoundTripsThroughItsGlyph) {
  for (int byte = 1; byte < 256; ++byte) {
    const auto back = from_unicode(glyph(static_cast<std::uint8_t>(byte)));
    ASSERT_TRUE(back.has_value()) << byte;
    EXPECT_EQ(*back, byte);
  }
  EXPECT_EQ(glyph(0x00), U' ');
  EXPECT_EQ(glyph(0xC9), U'╔');
  EXPECT_EQ(glyph(0xB0), U'░');
  EXPECT_EQ(glyph(0x01), U'☺');
  EXPECT_EQ(glyph(0x7F), U'⌂');
  EXPECT_EQ(from_unicode(U'\t'), 0x09);  // control characters stay themselves
  EXPECT_EQ(from_unicode(U'€'), std::nullopt);
}

TEST(Utf8, EncodesAndDecodes) {
  std::string text;
  for (char32_t c : {U'A', U'é', U'╔', U'\U0001F600'}) append_utf8(text, c);
  EXPECT_EQ(text, "A\xC3\xA9\xE2\x95\x94\xF0\x9F\x98\x80");
  std::size_t position = 0;
  std::u32string back;
  while (position < text.size()) back.push_back(*next_utf8(text, position));
  EXPECT_EQ(back, U"Aé╔\U0001F600");
}

TEST(Utf8, RejectsMalformedSequences) {
  for (std::string bad :
       {"\x80", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF5\x80\x80\x80", "\xE2\x28\xA1"}) {
    std::size_t position = 0;
    EXPECT_EQ(next_utf8(bad, position), std::nullopt);
    EXPECT_EQ(position, 1u);
  }
}

TEST(Ascii, UpperCasesOnlyTheAsciiLetters) {
  // The bytes around each letter range, and code page 437's lower-case
  // accented letters (81h is u with diaeresis), stay as they are.
  EXPECT_EQ(upper_ascii("azAZ09_@[`{\x81\xA0"), "AZAZ09_@[`{\x81\xA0");
  EXPECT_EQ(upper_ascii(std::string_view("a\0b", 3)), std::string("A\0B", 3));
}

}  // namespace
}  // namespace textvid::charset
