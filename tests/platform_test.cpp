// The emulated PC: the video memory window, the BIOS services, the mouse
// driver and the trace lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine.hpp"
#include "platform/screen_geometry.hpp"

namespace textvid::platform {
namespace {

struct Lines : TraceSink {
  void line(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

TEST(VideoMemory, WindowRule) {
  VideoMemory memory;
  EXPECT_EQ(memory.read({0xB000, 0}), 0x20);
  EXPECT_EQ(memory.read({0xB000, 1}), 0x07);

  memory.write({0xB000, 0x8000}, 'A');  // the upper half is B800:0000 again
  EXPECT_EQ(memory.read({0xB800, 0}), 'A');
  memory.write({0xB800, 0x7FFF}, 'Z');
  EXPECT_EQ(memory.read({0xB000, 0xFFFF}), 'Z');

  memory.write({0xB800, 0x8000}, 'Q');  // past the window: dropped
  EXPECT_EQ(memory.read({0xB800, 0x8000}), 0xFF);
  EXPECT_EQ(memory.read({0xA000, 0xFFFF}), 0xFF);
  for (std::uint8_t byte : memory.window()) EXPECT_NE(byte, 'Q');
}

TEST(VideoMemory, MapSplitsARangeAtTheWindowEdges) {
  VideoMemory memory;
  const struct {
    FarPointer start;
    std::size_t length, before, inside, first;  // first: window index of inside[0]
  } cases[] = {
      {{0xB800, 0x7FF0}, 0x20, 0, 0x10, 0xFFF0},  {{0xB800, 0x9000}, 0x10, 0, 0, 0},
      {{0xAFFF, 0x0000}, 0x20, 0x10, 0x10, 0},    {{0xA000, 0x0000}, 0x10, 0x10, 0, 0},
      {{0xB000, 0x0000}, 0x10000, 0, 0x10000, 0},
  };
  for (const auto& c : cases) {
    const VideoMemory::Split split = memory.map(c.start, c.length);
    EXPECT_EQ(split.before, c.before);
    EXPECT_EQ(split.inside.size(), c.inside);
    if (c.inside > 0) {
      EXPECT_EQ(split.inside.data() - memory.window().data(), std::ptrdiff_t(c.first));
    }
  }
}

TEST(VideoMemory, MapWholeGivesARangeOnlyWhenAllOfItIsInside) {
  VideoMemory memory;
  const struct {
    FarPointer start;
    std::size_t length;
    std::ptrdiff_t first;  // window index of the first byte; -1: not wholly inside
  } cases[] = {
      {{0xB800, 0x0000}, 4000, 0x8000}, {{0xB800, 0x7FF0}, 0x10, 0xFFF0},
      {{0xB800, 0x7FF0}, 0x11, -1},     {{0xB000, 0x0000}, 0x10000, 0},
      {{0xAFFF, 0x0000}, 0x20, -1},     {{0xAFFF, 0x0010}, 0x10, 0},
      {{0xB800, 0x8000}, 0x10, -1},     {{0xBFFF, 0xFFF0}, 0x10, -1},
      {{0xB000, 0xFFF0}, 0x12, -1},  // would pass offset FFFFh
      {{0xB800, 0x0100}, 0, 0x8100},
  };
  for (const auto& c : cases) {
    const std::span<std::uint8_t> bytes = memory.map_whole(c.start, c.length);
    if (c.first < 0) {
      EXPECT_EQ(bytes.data(), nullptr) << c.start.segment << ':' << c.start.offset;
    } else {
      EXPECT_EQ(bytes.data() - memory.window().data(), c.first);
      EXPECT_EQ(bytes.size(), c.length);
    }
  }
}

TEST(VideoBios, ModeQueryAndDisplayedPage) {
  Machine pc;
  Registers out = pc.interrupt(0x10, {.ax = 0x0F00, .bx = 0x1234});
  EXPECT_EQ(out.ax, 0x5003);
  EXPECT_EQ(out.bx, 0x0034);
  EXPECT_EQ(pc.video().displayed_page().data(), pc.memory().window().data() + 0x8000);
  pc.video().set_mode(7);
  EXPECT_EQ(pc.interrupt(0x10, {.ax = 0x0F00}).ax, 0x5007);
  EXPECT_EQ(pc.video().displayed_page().data(), pc.memory().window().data());
}

// Functions 01h-03h: the shape and position set, read back, traced with
// all four registers, and the cursor hidden by bit 5 or a position off
// the page.
TEST(VideoBios, CursorShapeAndPosition) {
  Machine pc;
  Lines trace;
  pc.trace_to(&trace);
  Registers out = pc.interrupt(0x10, {.ax = 0x0300});
  EXPECT_EQ(out.cx, 0x0607);  // power-on underline
  EXPECT_EQ(out.dx, 0x0000);
  EXPECT_TRUE(pc.video().cursor().visible());
  pc.interrupt(0x10, {.ax = 0x0200, .dx = 0x184F});  // row 24, column 79
  pc.interrupt(0x10, {.ax = 0x0100, .cx = 0x0007});  // full block
  out = pc.interrupt(0x10, {.ax = 0x0300, .bx = 0x0000});
  EXPECT_EQ(out.ax, 0);
  EXPECT_EQ(out.cx, 0x0007);
  EXPECT_EQ(out.dx, 0x184F);
  EXPECT_EQ(pc.video().cursor().row, 24);
  EXPECT_EQ(pc.video().cursor().column, 79);
  EXPECT_TRUE(pc.video().cursor().visible());
  pc.interrupt(0x10, {.ax = 0x0100, .cx = 0x2607});
  EXPECT_FALSE(pc.video().cursor().visible());
  pc.interrupt(0x10, {.ax = 0x0100, .cx = 0x0607});
  pc.interrupt(0x10, {.ax = 0x0200, .dx = 0x1900});  // row 25: off the page
  EXPECT_FALSE(pc.video().cursor().visible());
  EXPECT_EQ(trace.lines, (std::vector<std::string>{
                             "INT 10h AX=0300h BX=0000h CX=0000h DX=0000h",
                             "INT 10h AX=0200h BX=0000h CX=0000h DX=184Fh",
                             "INT 10h AX=0100h BX=0000h CX=0007h DX=0000h",
                             "INT 10h AX=0300h BX=0000h CX=0000h DX=0000h",
                             "INT 10h AX=0100h BX=0000h CX=2607h DX=0000h",
                             "INT 10h AX=0100h BX=0000h CX=0607h DX=0000h",
                             "INT 10h AX=0200h BX=0000h CX=0000h DX=1900h",
                         }));
}

// The displayed page's characters in the first `rows` rows and 4 columns.
std::vector<std::string> corner(Machine& pc, int rows) {
  std::vector<std::string> picture;
  for (int row = 0; row < rows; ++row) {
    std::string line;
    for (int column = 0; column < 4; ++column) {
      const Cell cell = cell_at(pc.video().displayed_page(), cell_index(row, column));
      line.push_back(static_cast<char>(cell.character));
    }
    picture.push_back(line);
  }
  return picture;
}

void letter_rows(Machine& pc) {
  auto page = pc.video().displayed_page();
  for (int row = 0; row < screen_rows; ++row) {
    for (int column = 0; column < screen_columns; ++column) {
      put_cell(page, cell_index(row, column), {static_cast<std::uint8_t>('A' + row), 0x07});
    }
  }
}

TEST(VideoBios, ScrollWindow) {
  using D = VideoBios::Direction;
  const struct {
    D direction;
    std::uint8_t lines, top, left, bottom, right;
    std::vector<std::string> picture;  // rows 0-3, columns 0-3
  } cases[] = {
      {D::up, 1, 0, 1, 3, 2, {"ABBA", "BCCB", "CDDC", "D  D"}},
      {D::down, 1, 0, 1, 3, 2, {"A  A", "BAAB", "CBBC", "DCCD"}},
      {D::up, 2, 1, 0, 3, 3, {"AAAA", "DDDD", "    ", "    "}},
      {D::up, 2, 1, 0, 3, 79, {"AAAA", "DDDD", "    ", "    "}},  // full width
      {D::down, 1, 0, 0, 3, 79, {"    ", "AAAA", "BBBB", "CCCC"}},
      {D::down, 0, 0, 0, 3, 79, {"    ", "    ", "    ", "    "}},
      {D::up, 0, 1, 0, 2, 3, {"AAAA", "    ", "    ", "DDDD"}},    // 0 blanks
      {D::down, 5, 0, 0, 3, 3, {"    ", "    ", "    ", "    "}},  // more than the height
      {D::up, 1, 2, 0, 1, 3, {"AAAA", "BBBB", "CCCC", "DDDD"}},    // top > bottom
      {D::up, 1, 0, 3, 3, 2, {"AAAA", "BBBB", "CCCC", "DDDD"}},    // left > right
      {D::up, 1, 0, 90, 3, 95, {"AAAA", "BBBB", "CCCC", "DDDD"}},  // clipped to nothing
  };
  for (const auto& c : cases) {
    Machine pc;
    letter_rows(pc);
    pc.video().scroll_window(c.direction, c.lines, 0x1F, c.top, c.left, c.bottom, c.right);
    EXPECT_EQ(corner(pc, 4), c.picture);
  }
}

TEST(VideoBios, ScrollClipsToTheScreenAndBlanksInTheAttribute) {
  Machine pc;
  letter_rows(pc);
  pc.interrupt(0x10, {.ax = 0x0601, .bx = 0x4E00, .cx = 0x1700, .dx = 0xFFFF});
  const auto page = pc.video().displayed_page();
  EXPECT_EQ(cell_at(page, cell_index(23, 0)).character, 'Y');  // row 24 moved up to row 23
  EXPECT_EQ(cell_at(page, cell_index(24, 79)), (Cell{' ', 0x4E}));
  // Nothing past the page.
  EXPECT_EQ(cell_at(pc.memory().window().subspan(0x8000), screen_cells), (Cell{' ', 0x07}));
}

TEST(Machine, ItsGuestFaceIsTheMachineItself) {
  Machine machine;
  machine.video().set_mode(7);
  EXPECT_EQ(machine.pc().interrupt(0x10, {.ax = 0x0F00}).ax, 0x5007);  // 80 columns, mode 7
  EXPECT_EQ(&machine.pc().memory(), &machine.memory());
}

TEST(KeyboardBios, ShiftFlags) {
  Machine pc;
  pc.keyboard().set_shift_flags(0x48);
  EXPECT_EQ(pc.interrupt(0x16, {.ax = 0x0200}).ax, 0x0248);
}

TEST(MouseDriver, HideCounterAndState) {
  Machine pc;
  MouseDriver& mouse = pc.mouse();
  mouse.set_state({.buttons = 5, .x = 0xFFF8, .y = 700});
  EXPECT_EQ(pc.interrupt(0x33, {.ax = 0}).ax, 0xFFFF);
  EXPECT_EQ(mouse.hide_counter(), -1);
  pc.interrupt(0x33, {.ax = 1});
  EXPECT_TRUE(mouse.cursor_visible());
  pc.interrupt(0x33, {.ax = 1});  // never above 0
  EXPECT_EQ(mouse.hide_counter(), 0);
  pc.interrupt(0x33, {.ax = 2});
  pc.interrupt(0x33, {.ax = 2});
  EXPECT_EQ(mouse.hide_counter(), -2);
  const Registers out = pc.interrupt(0x33, {.ax = 3});
  EXPECT_EQ(out.bx, 5);
  EXPECT_EQ(out.cx, 0xFFF8);  // passed through unchanged
  EXPECT_EQ(out.dx, 700);
  EXPECT_EQ(pc.interrupt(0x33, {.ax = 0, .bx = 9}).bx, 2);

  // However deep the hides go, each show undoes one of them.
  for (int i = 0; i < 70000; ++i) pc.interrupt(0x33, {.ax = 2});
  for (int i = 0; i < 70000; ++i) pc.interrupt(0x33, {.ax = 1});
  EXPECT_EQ(mouse.hide_counter(), -1);
}

TEST(MouseDriver, NotInstalled) {
  Machine pc;
  pc.mouse().set_installed(false);
  pc.mouse().set_state({.buttons = 1, .x = 8, .y = 8});
  EXPECT_EQ(pc.interrupt(0x33, {.ax = 0}).ax, 0);
  pc.interrupt(0x33, {.ax = 1});
  EXPECT_FALSE(pc.mouse().cursor_visible());
  const Registers out = pc.interrupt(0x33, {.ax = 3, .bx = 7, .cx = 7, .dx = 7});
  EXPECT_EQ(out.bx, 0);
  EXPECT_EQ(out.cx, 0);
  EXPECT_EQ(out.dx, 0);
}

// The guest face's direct entries for INT 33h functions 2 and 1 leave the
// same trace and the same hide counter as the interrupt, installed or not.
TEST(MouseDriver, DirectCursorEntriesDoWhatTheInterruptDoes) {
  for (const bool installed : {true, false}) {
    Machine by_interrupt, direct;
    Lines interrupt_trace, direct_trace;
    by_interrupt.trace_to(&interrupt_trace);
    direct.trace_to(&direct_trace);
    by_interrupt.mouse().set_installed(installed);
    direct.mouse().set_installed(installed);
    // Show first: at power-on the counter is -1, so one show reaches 0
    // and the next must not pass it.
    for (const std::uint16_t function : {1, 1, 2, 2, 1}) {
      by_interrupt.interrupt(0x33, {.ax = function});
      if (function == 1) direct.pc().show_mouse_cursor();
      if (function == 2) direct.pc().hide_mouse_cursor();
      EXPECT_EQ(direct.mouse().hide_counter(), by_interrupt.mouse().hide_counter())
          << installed << " " << function;
    }
    EXPECT_EQ(direct_trace.lines, interrupt_trace.lines);
    EXPECT_EQ(direct_trace.lines.size(), 5u);
  }
}

TEST(Trace, OneLinePerServiceWithTheRegistersItReads) {
  Machine pc;
  Lines trace;
  pc.trace_to(&trace);
  pc.mouse().set_installed(false);
  pc.interrupt(0x10, {.ax = 0x0F00});
  pc.interrupt(0x10, {.ax = 0x0601, .bx = 0x1F00, .cx = 0x0000, .dx = 0x184F});
  pc.interrupt(0x10, {.ax = 0x0700, .bx = 0x0700, .cx = 0x0102, .dx = 0x0304});
  pc.interrupt(0x16, {.ax = 0x0200});
  pc.interrupt(0x33, {.ax = 0x0002});
  pc.interrupt(0x10, {.ax = 0x0E41, .bx = 0x0007});  // not emulated, still logged
  const std::vector<std::string> expected = {
      "INT 10h AX=0F00h",
      "INT 10h AX=0601h BX=1F00h CX=0000h DX=184Fh",
      "INT 10h AX=0700h BX=0700h CX=0102h DX=0304h",
      "INT 16h AX=0200h",
      "INT 33h AX=0002h",
      "INT 10h AX=0E41h",
  };
  EXPECT_EQ(trace.lines, expected);
}

}  // namespace
}  // namespace textvid::platform
