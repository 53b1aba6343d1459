// The runtime screen's colour strings, case by case.
#include <gtest/gtest.h>

#include <string>

#include "crt/colors.hpp"

namespace textvid::crt {
namespace {

TEST(ColorPair, LettersNumbersAndMarks) {
  const struct {
    const char* pair;
    int attribute;
  } cases[] = {
      {"W/N", 0x07},
      {"N/W", 0x70},
      {"W+/B", 0x1F},
      {"GR+/R", 0x4E},
      {"BG/RB", 0x53},
      {"GB/BR", 0x53},  // letters in either order
      {"w+/b", 0x1F},   // any case
      {"W", 0x07},      // no background: black
      {"/B", 0x10},     // no foreground: black
      {"", 0x00},
      {"+W/B", 0x1F},
      {"W/B+", 0x1F},  // + brightens the foreground wherever it stands
      {"*W/B", 0x97},
      {"W/B*", 0x97},  // * sets the blink bit
      {"*GR+/B", 0x9E},
      {"N+/N", 0x08},  // grey
      {"1/7", 0x71},
      {"15/1", 0x1F},
      {"7/9", 0x97},   // a background past 7 sets bit 7
      {"17/0", 0x01},  // a number's low four bits
      {"U", 0x01},
      {"U/N", 0x01},  // underline: blue on black
      {"I", 0x70},
      {"W/I", 0x70},
      {"I+", 0x78},  // inverse
      {"X", 0x00},
      {"X/B", 0x11},  // blank: the foreground takes the background
      {"Q/B", 0x10},
      {"W z/B", 0x17},                   // unknown characters are passed over
      {"99999999999999999999/1", 0x18},  // a long number stays bounded
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_color_pair(c.pair), c.attribute) << '"' << c.pair << '"';
  }
}

TEST(ColorSet, SettingsReplaceOnlyTheSlotsTheyGive) {
  const ColorSet start{{0x1F, 0x4E, 0x01, 0x02, 0x30}};
  const struct {
    const char* text;
    ColorSet expected;
  } cases[] = {
      {"", default_colors()},                         // "" restores the defaults
      {"W/N", {{0x07, 0x4E, 0x01, 0x02, 0x30}}},      // the standard only
      {",N/W", {{0x1F, 0x70, 0x01, 0x02, 0x30}}},     // skipped: kept
      {"R/W, ,B", {{0x74, 0x4E, 0x01, 0x02, 0x30}}},  // blanks keep theirs too
      {"W/N,N/W,N,N,N/W", default_colors()},
      {",,,,GR+/B", {{0x1F, 0x4E, 0x01, 0x02, 0x1E}}},
      {"W/N,N/W,N,N,N/W,R/G,B/R", default_colors()},  // past the fifth: ignored
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_colors(c.text, start), c.expected) << '"' << c.text << '"';
  }
}

TEST(ColorSet, TextIsFivePairsOfLetters) {
  EXPECT_EQ(color_text(default_colors()), "W/N,N/W,N/N,N/N,N/W");
  EXPECT_EQ(color_pair_text(0x1F), "W+/B");
  EXPECT_EQ(color_pair_text(0x9E), "*GR+/B");
  EXPECT_EQ(color_pair_text(0x53), "BG/RB");
  // What the text says parses back to the same attribute, for every byte.
  for (int attribute = 0; attribute < 256; ++attribute) {
    const auto byte = static_cast<std::uint8_t>(attribute);
    EXPECT_EQ(parse_color_pair(color_pair_text(byte)), byte) << color_pair_text(byte);
  }
}

}  // namespace
}  // namespace textvid::crt
