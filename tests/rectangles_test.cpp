// BOX_ATTR, SAVESCR, RESTSCR and FACESCROLL: cells, buffers, the bracket
// and the BIOS calls.
#include "module_fixture.hpp"

namespace textvid::testing {
namespace {

using binding::Value;
using Lines = std::vector<std::string>;

class RectanglesTest : public ModuleTest {};

// SAVESCR writes each cell as its character byte and then its attribute byte, row by row, so this
// 2x2 rectangle fills exactly the 8 bytes.
TEST_F(RectanglesTest, SavedCellsRestoreElsewhere) {
  call("SHOW", {0, 0, "AB", 0x1E});
  call("SHOW", {1, 0, "CD", 0x2F});
  Value buffer(std::string(8, '.'));
  call("SAVESCR", {0, 0, 1, 1, &buffer});
  EXPECT_EQ(buffer.string(),
            "A\x1E"
            "B\x1E"
            "C\x2F"
            "D\x2F");
  // Columns 9 and 12 stay blank with attribute 07h, so nothing outside the target rectangle is
  // written.
  call("RESTSCR", {5, 10, 6, 11, &buffer});
  EXPECT_EQ(chars(5, 9, 4), " AB ");
  EXPECT_EQ(chars(6, 9, 4), " CD ");
  EXPECT_EQ(attribute(5, 11), 0x1E);
  EXPECT_EQ(attribute(6, 10), 0x2F);
  EXPECT_EQ(attribute(6, 12), 0x07);
}

TEST_F(RectanglesTest, SaveIntoAVariablePassedByReference) {
  call("SHOW", {2, 3, "xyz", 0x70});
  Value buffer(std::string(6, ' '));
  // Three cells give three character-attribute pairs, written into the referenced variable in
  // place.
  call("SAVESCR", {2, 3, 2, 5, by_reference(buffer)});
  EXPECT_EQ(buffer.string(), "x\x70y\x70z\x70");
}

// The four cells go into whatever shape the target has: one column wide takes them down the rows,
// one row wide takes them across, and cells past the rectangle's area are left unused.
TEST_F(RectanglesTest, RestoreLaysTheBufferOutByTheNewWidth) {
  Value buffer(
      "A\x01"
      "B\x02"
      "C\x03"
      "D\x04");
  call("RESTSCR", {0, 0, 1, 0, &buffer});  // one column: A, B
  call("RESTSCR", {3, 0, 3, 3, &buffer});  // one row: ABCD
  EXPECT_EQ(chars(0, 0, 2), "A ");
  EXPECT_EQ(chars(1, 0, 2), "B ");
  EXPECT_EQ(chars(3, 0, 5), "ABCD ");
  EXPECT_EQ(attribute(3, 3), 0x04);
}

TEST_F(RectanglesTest, BuffersBoundTheCopyEvenMidCell) {
  fill_page_with_letters();
  // 5 bytes against a 10x80 rectangle: two whole cells, then only the third cell's character.
  Value short_buffer(std::string(5, '.'));
  call("SAVESCR", {0, 0, 9, 79, &short_buffer});
  EXPECT_EQ(short_buffer.string(),
            "a\x07"
            "b\x07"
            "c");

  Value odd("XYZ");  // restores X with attribute Y, then only the character Z
  call("RESTSCR", {0, 0, 9, 79, &odd});
  EXPECT_EQ(chars(0, 0, 3), "XZc");
  EXPECT_EQ(attribute(0, 0), 'Y');
  // Z lands as column 1's character alone, so that cell keeps its 07h attribute.
  EXPECT_EQ(attribute(0, 1), 0x07);

  // Not a character value: an empty buffer, but the frame still happens.
  call("MOUSEFACE");
  take_trace();
  // 12 is no character value and SAVESCR gets no buffer; each call still shows one hide-show pair,
  // and row 1 is unchanged.
  call("RESTSCR", {0, 0, 9, 79, 12});
  call("SAVESCR", {0, 0, 9, 79});
  EXPECT_EQ(take_trace(), (Lines{hide, show, hide, show}));
  EXPECT_EQ(chars(1, 0, 3), "abc");
}

TEST_F(RectanglesTest, RowsCopyInOrderWhereverTheyLie) {
  fill_page_with_letters();
  // Full-width rows follow one another in memory; the buffer still ends
  // the copy mid-row and mid-cell.
  Value rows(std::string(2 * 80 + 3, '.'));
  // 163 bytes: all 160 of row 1, then row 2's first cell and its second cell's character; bytes
  // 158 to 162 span the seam between the rows.
  call("SAVESCR", {1, 0, 3, 79, &rows});
  EXPECT_EQ(rows.string().substr(0, 4),
            "a\x07"
            "b\x07");
  EXPECT_EQ(rows.string().substr(158),
            "b\x07"
            "a\x07"
            "b");
  Value two_cells("Q\x1FR");
  call("RESTSCR", {1, 0, 3, 79, &two_cells});
  EXPECT_EQ(chars(1, 0, 3), "QRc");
  EXPECT_EQ(attribute(1, 1), 0x07);

  // Row 204 runs past B800:7FFF: 64 cells inside, the rest and all of
  // row 205 outside.
  Value edge(std::string(3 * 160, '.'));
  // Row 203 starts at window offset 8000h + 203*160 = FEE0h and row 204 at FF80h; only the 128
  // bytes up to FFFFh (B800:7FFF) are real, so 160 + 128 bytes are copied and 32 + 160 read as
  // FFh.
  call("SAVESCR", {203, 0, 205, 79, &edge});
  const auto window = machine.memory().window();
  const std::size_t row_203 = 0x8000 + 203 * 160;
  EXPECT_EQ(edge.string().substr(0, 160 + 128),
            std::string(window.begin() + row_203, window.begin() + row_203 + 160 + 128));
  EXPECT_EQ(edge.string().substr(160 + 128), std::string(32 + 160, '\xFF'));

  // Rows wider than the screen overlap: each row is restored after the
  // one above it, so the second row's first cells win.
  Value wide(std::string(2 * 100, 'W') + std::string(2 * 100, 'V'));
  // Each 100-cell row spills 20 cells into the next row; row 11, restored after row 10, overwrites
  // row 10's spilled W cells with V.
  call("RESTSCR", {10, 0, 11, 99, &wide});
  EXPECT_EQ(chars(10, 78, 2), "WW");
  EXPECT_EQ(chars(11, 0, 20), std::string(20, 'V'));
}

TEST_F(RectanglesTest, CellsOutsideVideoMemorySaveAsFF) {
  Value buffer(std::string(4, '.'));
  call("SAVESCR", {-1, 0, -1, 1, &buffer});  // offset FF60h, past B800:7FFF
  EXPECT_EQ(buffer.string(), "\xFF\xFF\xFF\xFF");
  call("RESTSCR", {-1, 0, -1, 1, &buffer});  // dropped
  EXPECT_EQ(machine.memory().window()[0], 0x20);
}

TEST_F(RectanglesTest, BoxAttrChangesColoursOnly) {
  fill_page_with_letters();
  call("BOX_ATTR", {1, 2, 2, 3, 0x4F});
  EXPECT_EQ(chars(1, 0, 5), "abcde");
  EXPECT_EQ(attribute(1, 1), 0x07);
  EXPECT_EQ(attribute(1, 2), 0x4F);
  EXPECT_EQ(attribute(2, 3), 0x4F);
  EXPECT_EQ(attribute(2, 4), 0x07);
  EXPECT_EQ(attribute(3, 2), 0x07);
}

TEST_F(RectanglesTest, HugeBoxAttrRecoloursEverythingAndEnds) {
  // The call at the 16-bit coordinate limits returns, and every cell from window offset 8000h to
  // the window's end carries 17h, its blank character kept.
  call("BOX_ATTR", {-32768, -32768, 32767, 32767, 0x17});
  const auto window = machine.memory().window();
  for (std::size_t i = 0x8000; i < window.size(); i += 2) {
    ASSERT_EQ(window[i + 1], 0x17) << i;
    ASSERT_EQ(window[i], 0x20) << i;
  }
}

TEST_F(RectanglesTest, EmptyRectanglesStillBracketOnce) {
  call("MOUSEFACE");
  take_trace();
  fill_page_with_letters();
  Value buffer(std::string(4, '.'));
  call("BOX_ATTR", {5, 0, 4, 79, 0x70});
  call("SAVESCR", {0, 5, 0, 4, &buffer});
  call("RESTSCR", {1, 0, 0, 0, &buffer});
  // get_mode comes once, then one hide-show pair per call although none of these rectangles has a
  // cell: bottom above top, or right left of left.
  EXPECT_EQ(take_trace(), (Lines{get_mode, hide, show, hide, show, hide, show}));
  EXPECT_EQ(buffer.string(), "....");
  EXPECT_EQ(attribute(4, 0), 0x07);
}

// lines is read as a signed byte: above zero gives AH=06h with the count in AL, zero or below
// AH=07h with its magnitude, so 255 acts as -1 and -128 gives 80h. Other arguments keep their low
// byte: 257 gives CH=01h, -1 CL=FFh, 300 DH=2Ch, 1234h DL=34h, 1FFh BH=FFh.
TEST_F(RectanglesTest, FaceScrollCallsTheVideoBios) {
  const struct {
    int top, left, bottom, right, attribute, lines;
    std::string call;
  } cases[] = {
      {0, 0, 24, 79, 0x1F, 1, "INT 10h AX=0601h BX=1F00h CX=0000h DX=184Fh"},
      {2, 3, 10, 40, 0x70, -1, "INT 10h AX=0701h BX=7000h CX=0203h DX=0A28h"},
      {0, 0, 24, 79, 7, 0, "INT 10h AX=0700h BX=0700h CX=0000h DX=184Fh"},
      {256 + 1, -1, 300, 0x1234, 0x1FF, -128, "INT 10h AX=0780h BX=FF00h CX=01FFh DX=2C34h"},
      {0, 0, 0, 0, 0, 255, "INT 10h AX=0701h BX=0000h CX=0000h DX=0000h"},  // 255 is -1
  };
  call("MOUSEFACE");
  take_trace();
  for (const auto& c : cases) {
    call("FACESCROLL", {c.top, c.left, c.bottom, c.right, c.attribute, c.lines});
    EXPECT_EQ(take_trace(), (Lines{hide, c.call, show}));
  }
}

TEST_F(RectanglesTest, FaceScrollMovesAndBlanksRows) {
  for (int row = 0; row < 4; ++row) call("SHOW", {row, 0, std::string(1, 'A' + row), 7});
  // Scrolling up one line moves B, C and D up and blanks row 3 with 1Fh.
  call("FACESCROLL", {0, 0, 3, 0, 0x1F, 1});
  EXPECT_EQ(chars(0, 0, 1) + chars(1, 0, 1) + chars(2, 0, 1) + chars(3, 0, 1), "BCD ");
  EXPECT_EQ(attribute(3, 0), 0x1F);
  call("FACESCROLL", {0, 0, 3, 0, 0x2F, -1});
  EXPECT_EQ(chars(0, 0, 1) + chars(1, 0, 1) + chars(2, 0, 1) + chars(3, 0, 1), " BCD");
  EXPECT_EQ(attribute(0, 0), 0x2F);
  // Zero lines blanks the whole rectangle with the given attribute.
  call("FACESCROLL", {0, 0, 3, 0, 0x30, 0});
  EXPECT_EQ(chars(0, 0, 1) + chars(1, 0, 1) + chars(2, 0, 1) + chars(3, 0, 1), "    ");
  EXPECT_EQ(attribute(2, 0), 0x30);
}

TEST_F(RectanglesTest, FaceScrollDoesNotDetectVideoMemory) {
  // Without MOUSEFACE there is no hide-show bracket, and no get_mode precedes the interrupt; only
  // the SHOW after it asks for the mode.
  call("FACESCROLL", {0, 0, 1, 1, 7, 1});
  EXPECT_EQ(take_trace(), Lines{"INT 10h AX=0601h BX=0700h CX=0000h DX=0101h"});
  call("SHOW", {0, 0, "x", 7});
  EXPECT_EQ(take_trace(), Lines{get_mode});
}

}  // namespace
}  // namespace textvid::testing
