// The attribute looks.
#include <gtest/gtest.h>

#include "display/attribute.hpp"

namespace textvid::display {
namespace {

TEST(Attribute, ColourAndMonochromeLooks) {
  EXPECT_EQ(look(0x1F, 3), (Look{15, 1, false, false}));
  // 0xCE splits into high nibble 0xC and low nibble 0xE: the foreground is 14, the background is
  // 0xC's low three bits (4), and 0xC's top bit, bit 7, sets the third field.
  EXPECT_EQ(look(0xCE, 3), (Look{14, 4, true, false}));
  const struct {
    std::uint8_t attribute;
    Look expected;
  } monochrome[] = {
      {0x00, {0, 0, false, false}}, {0x88, {0, 0, true, false}},  {0x01, {7, 0, false, true}},
      {0x09, {15, 0, false, true}}, {0x07, {7, 0, false, false}}, {0x0F, {15, 0, false, false}},
      {0x70, {0, 7, false, false}}, {0xF0, {0, 7, true, false}},
  };
  // Every case below runs in mode 7, against the mode 3 colour results above.
  for (const auto& c : monochrome) EXPECT_EQ(look(c.attribute, 7), c.expected) << int{c.attribute};
}

}  // namespace
}  // namespace textvid::display
