// SHOW and SHOWFORMAT: cells, attributes, wrapping, the mouse bracket and
// where video memory is found.
#include "module_fixture.hpp"

namespace textvid::testing {
namespace {

using binding::Value;
using Lines = std::vector<std::string>;

class TextTest : public ModuleTest {};

TEST_F(TextTest, ShowFormatCutsOrPadsToTheWidth) {
  const struct {
    Value text;
    int width;
    std::string cells;  // columns 10-16 of row 5 afterwards
  } cases[] = {
      {Value("ABC"), 5, "ABC  pq"},        {Value("ABC"), 2, "ABmnopq"},
      {Value("ABC"), 0, "ABCnopq"},        {Value("ABC"), -1, "ABCnopq"},
      {Value(""), 3, "   nopq"},           {Value(), 3, "   nopq"},
      {Value(12), 2, "  mnopq"},           {Value(std::string("AB\0CD", 5)), 4, "AB  opq"},
      {Value("ABCDEFGHIJ"), 7, "ABCDEFG"},
  };
  for (const auto& c : cases) {
    fill_page_with_letters();
    call("SHOWFORMAT", {5, 10, c.text, c.width, 0x1F});
    EXPECT_EQ(chars(5, 10, 7), c.cells) << c.width;
    const int written = c.width >= 1 ? c.width : 3;
    for (int column = 10; column < 17; ++column) {
      EXPECT_EQ(attribute(5, column), column < 10 + written ? 0x1F : 0x07) << column;
    }
  }
}

// Long texts are written many characters at a time: a NUL anywhere, and a
// width cutting anywhere, must end the characters exactly there.
TEST_F(TextTest, TextEndsAtItsFirstNulWhateverItsLength) {
  std::vector<std::size_t> lengths{64, 65, 77};  // two pairs of blocks, and more
  for (std::size_t length = 0; length <= 40; ++length) lengths.push_back(length);
  for (const std::size_t length : lengths) {
    for (std::size_t nul = 0; nul <= length; ++nul) {
      std::string text;
      for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('A' + i % 26));
      if (nul < length) text[nul] = '\0';
      for (const int width : {0, 1, 15, 16, 17, 33, 45}) {
        fill_page_with_letters();
        if (width == 0) {
          call("SHOW", {2, 3, Value(text), 0x1F});
        } else {
          call("SHOWFORMAT", {2, 3, Value(text), width, 0x1F});
        }
        const std::size_t taken = width == 0 ? nul : std::min<std::size_t>(nul, width);
        const int cells = width == 0 ? static_cast<int>(nul) : width;
        std::string expected = text.substr(0, taken);
        for (int column = 3 + static_cast<int>(taken); column < 80; ++column) {
          expected.push_back(column < 3 + cells ? ' ' : static_cast<char>('a' + column % 26));
        }
        ASSERT_EQ(chars(2, 3, 77), expected) << length << ' ' << nul << ' ' << width;
        ASSERT_EQ(attribute(2, 2 + cells), cells > 0 ? 0x1F : 0x07);
        ASSERT_EQ(attribute(2, 3 + cells), 0x07);
      }
    }
  }
}

TEST_F(TextTest, ShowWritesTheWholeTextAndWrapsToTheNextRow) {
  call("SHOW", {3, 78, "ABCD", 0x4E});
  EXPECT_EQ(chars(3, 78, 2), "AB");
  EXPECT_EQ(chars(4, 0, 3), "CD ");
  EXPECT_EQ(attribute(4, 1), 0x4E);
  EXPECT_EQ(attribute(4, 2), 0x07);
}

TEST_F(TextTest, AttributeIsTheLowByteOfTheArgument) {
  call("SHOW", {0, 0, "X", 0x121F});
  call("SHOW", {0, 1, "Y", -1});
  call("SHOW", {0, 2, "Z", 31.9});
  EXPECT_EQ(attribute(0, 0), 0x1F);
  EXPECT_EQ(attribute(0, 1), 0xFF);
  EXPECT_EQ(attribute(0, 2), 0x1F);
}

TEST_F(TextTest, EveryWriteIsBracketedAndTheModeIsAskedOnce) {
  call("MOUSEFACE");
  take_trace();
  call("SHOW", {0, 0, "", 7});
  call("SHOWFORMAT", {0, 0, "AB", 5, 7});
  EXPECT_EQ(take_trace(), (Lines{get_mode, hide, show, hide, show}));
  EXPECT_EQ(machine.mouse().hide_counter(), -1);  // as MOUSEFACE left it
}

TEST_F(TextTest, MonochromeModeWritesAtB000AndStaysThere) {
  machine.video().set_mode(7);
  call("SHOW", {0, 0, "M", 7});
  EXPECT_EQ(machine.memory().window()[0], 'M');
  machine.video().set_mode(3);
  call("SHOW", {0, 1, "N", 7});
  EXPECT_EQ(machine.memory().window()[2], 'N');  // still B000:0002
  EXPECT_EQ(chars(0, 0, 2), "  ");               // the colour page did not change
  EXPECT_EQ(take_trace(), Lines{get_mode});
}

TEST_F(TextTest, AddressesWrapAt16BitsAndNeverLeaveVideoMemory) {
  // Cell 32767 is offset FFFEh: past B800:7FFF, so dropped in colour modes;
  // the next cell is offset 0000h again.
  call("SHOW", {409, 47, "AB", 7});
  EXPECT_EQ(chars(0, 0, 2), "B ");
  call("SHOW", {-1, 0, "negative", 7});  // offset FF60h
  call("SHOWFORMAT", {-32768, -32768, "", 32767, 0x70});
  call("SHOW", {0, 0, Value(std::string(70000, 'w')), 0x1E});
  EXPECT_EQ(chars(0, 0, 2), "ww");
  // B000:0000 to B800:7FFF is all the module can reach from B800.
  EXPECT_EQ(machine.memory().window()[0], 0x20);
}

TEST_F(TextTest, MonochromeWrapStaysInTheWindow) {
  machine.video().set_mode(7);
  call("SHOW", {409, 47, "AB", 7});
  EXPECT_EQ(machine.memory().window()[0xFFFE], 'A');
  EXPECT_EQ(chars(0, 0, 1), "B");
}

}  // namespace
}  // namespace textvid::testing
