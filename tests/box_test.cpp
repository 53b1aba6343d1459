// BOX: frames with and without fill, degenerate boxes, NULs in the frame,
// and the mouse bracket once per run.
#include "module_fixture.hpp"

namespace textvid::testing {
namespace {

using binding::Value;
using Picture = std::vector<std::string>;

class BoxTest : public ModuleTest {
 protected:
  // Rows first..first+rows-1, columns 0-7, after a box on a lettered page.
  Picture box(std::initializer_list<Arg> arguments, int first = 0, int rows = 4) {
    fill_page_with_letters();
    call("BOX", arguments);
    Picture picture;
    for (int row = first; row < first + rows; ++row) picture.push_back(chars(row, 0, 8));
    return picture;
  }
};

const char* const plain = "+-+|+-+|";

TEST_F(BoxTest, FramesWithAndWithoutFill) {
  EXPECT_EQ(box({0, 0, 2, 4, plain, 0x1F}), (Picture{"+---+fgh",  //
                                                     "|bcd|fgh",  //
                                                     "+---+fgh",  //
                                                     "abcdefgh"}));
  EXPECT_EQ(box({0, 0, 2, 4, "+-+|+-+| ", 0x1F}), (Picture{"+---+fgh",  //
                                                           "|   |fgh",  //
                                                           "+---+fgh",  //
                                                           "abcdefgh"}));
  EXPECT_EQ(box({0, 1, 3, 3, "ABCDEFGH.extra", 7}), (Picture{"aABCefgh",  //
                                                             "aH.Defgh",  //
                                                             "aH.Defgh",  //
                                                             "aGFEefgh"}));
}

TEST_F(BoxTest, DegenerateBoxes) {
  // bottom = top + 1: no middle rows; top = bottom: the bottom image wins.
  EXPECT_EQ(box({0, 0, 1, 3, "ABCDEFGH*", 7}),
            (Picture{"ABBCefgh", "GFFEefgh", "abcdefgh", "abcdefgh"}));
  EXPECT_EQ(box({1, 0, 1, 3, "ABCDEFGH*", 7}),
            (Picture{"abcdefgh", "GFFEefgh", "abcdefgh", "abcdefgh"}));
  // left = right: F1, F8 in every middle row with or without fill, F7.
  EXPECT_EQ(box({0, 2, 3, 2, "ABCDEFGH", 7}),
            (Picture{"abAdefgh", "abHdefgh", "abHdefgh", "abGdefgh"}));
  EXPECT_EQ(box({0, 2, 3, 2, "ABCDEFGH*", 7}),
            (Picture{"abAdefgh", "abHdefgh", "abHdefgh", "abGdefgh"}));
  // right < left: empty row images, the sides still drawn.
  EXPECT_EQ(box({0, 5, 3, 2, "ABCDEFGH", 7}),
            (Picture{"abcdefgh", "abDdeHgh", "abDdeHgh", "abcdefgh"}));
  EXPECT_EQ(box({0, 5, 3, 2, "ABCDEFGH*", 7}),
            (Picture{"abcdefgh", "abcdefgh", "abcdefgh", "abcdefgh"}));
}

TEST_F(BoxTest, NulsAndShortFramesReadAsTerminators) {
  // A NUL ends a row image: the rest of that row is padded with spaces.
  EXPECT_EQ(box({0, 0, 2, 4, Value(std::string("A\0CDEFGH", 8)), 7}),
            (Picture{"A    fgh", "HbcdDfgh", "GFFFEfgh", "abcdefgh"}));
  // Past a short frame's end every byte is a NUL: blanks where those go.
  EXPECT_EQ(box({0, 0, 2, 4, "ABC", 7}), (Picture{"ABBBCfgh", " bcd fgh", "     fgh", "abcdefgh"}));
  EXPECT_EQ(box({0, 0, 2, 4, Value(), 7}),
            (Picture{"     fgh", " bcd fgh", "     fgh", "abcdefgh"}));
}

TEST_F(BoxTest, AttributesOnlyWhereDrawn) {
  fill_page_with_letters();
  call("BOX", {0, 0, 2, 4, plain, 0x1F});
  EXPECT_EQ(attribute(0, 2), 0x1F);
  EXPECT_EQ(attribute(1, 0), 0x1F);
  EXPECT_EQ(attribute(1, 4), 0x1F);
  EXPECT_EQ(attribute(1, 2), 0x07);  // the interior keeps its colour without fill
  EXPECT_EQ(attribute(2, 5), 0x07);
}

TEST_F(BoxTest, WiderThanTheScreenIsDrawn80Wide) {
  fill_page_with_letters();
  call("BOX", {0, 0, 2, 200, plain, 7});
  EXPECT_EQ(chars(0, 78, 2), "-+");
  EXPECT_EQ(chars(1, 78, 2), "a|");
  EXPECT_EQ(chars(3, 0, 2), "ab");  // nothing ran on into the next rows
}

// A box that video memory cannot hold whole, or that passes offset FFFFh,
// is drawn cell by cell: the same cells land wherever video memory is.
TEST_F(BoxTest, BoxesAcrossTheEndOfVideoMemoryOrTheSegment) {
  // The characters of 8 cells from a window index on.
  auto row_at = [&](std::size_t index) {
    std::string text;
    for (std::size_t i = 0; i < 8; ++i) {
      text.push_back(static_cast<char>(machine.memory().window()[index + 2 * i]));
    }
    return text;
  };
  // Colour: rows 200-204 lie below B800:8000, rows 205-206 past it.
  call("BOX", {200, 0, 206, 7, "+-+|+-+|#", 7});
  EXPECT_EQ(row_at(0x8000 + 200 * 160), "+------+");
  EXPECT_EQ(row_at(0x8000 + 204 * 160), "|######|");
  EXPECT_EQ(row_at(0x8000 + 204 * 160 + 16), "        ");  // nothing beyond the box
  EXPECT_EQ(row_at(0), "        ");                        // nothing wrapped to B000:0000

  // Mode 7 holds the whole segment: row -1 is offset FF60h, then rows 0, 1.
  module::reset_state();
  machine.video().set_mode(7);
  call("BOX", {-1, 0, 1, 7, "ABCDEFGH*", 7});
  EXPECT_EQ(row_at(0xFF60), "ABBBBBBC");
  EXPECT_EQ(row_at(0), "H******D");
  EXPECT_EQ(row_at(160), "GFFFFFFE");
}

TEST_F(BoxTest, BracketsTheCursorOncePerRun) {
  call("MOUSEFACE");
  take_trace();
  call("BOX", {0, 0, 3, 4, plain, 7});  // top, 2 x (right, left), bottom
  const std::vector<std::string> expected = {get_mode, hide, show, hide, show, hide, show,
                                             hide,     show, hide, show, hide, show};
  EXPECT_EQ(take_trace(), expected);
  call("BOX", {0, 0, 3, 4, "+-+|+-+|#", 7});  // top, 2 filled middles, bottom
  EXPECT_EQ(take_trace().size(), 8u);
}

}  // namespace
}  // namespace textvid::testing
