// The live terminal's decisions, without a terminal: input decoding, shift
// state, cell styles, frames, the glyph table, the undo stack.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "platform/keyboard_bios.hpp"
#include "term/cell_style.hpp"
#include "term/frame.hpp"
#include "term/glyph_table.hpp"
#include "term/input_decoder.hpp"
#include "term/press_latch.hpp"
#include "term/shift_tracker.hpp"
#include "term/undo_stack.hpp"

namespace textvid::term {
namespace {

using namespace std::chrono_literals;
using Clock = InputDecoder::Clock;

std::string modifier_text(Modifiers m) {
  return std::string(m.shift ? " shift" : "") + (m.alt ? " alt" : "") + (m.ctrl ? " ctrl" : "");
}

// Events as text: "key 5", "key 289 alt", "mouse 1 at 10,5", "left_alt down".
std::string describe(const InputEvent& event) {
  if (const auto* e = std::get_if<KeyPress>(&event)) {
    return "key " + std::to_string(e->code) + modifier_text(e->modifiers);
  }
  if (const auto* e = std::get_if<MouseReport>(&event)) {
    return "mouse " + std::to_string(e->buttons) + " at " + std::to_string(e->column) + "," +
           std::to_string(e->row) + modifier_text(e->modifiers);
  }
  if (const auto* e = std::get_if<ModifierChange>(&event)) {
    constexpr const char* names[] = {"left_shift", "right_shift", "left_ctrl",
                                     "right_ctrl", "left_alt",    "right_alt"};
    return std::string(names[static_cast<int>(e->key)]) + (e->pressed ? " down" : " up");
  }
  if (const auto* e = std::get_if<FocusChange>(&event)) return e->gained ? "focus in" : "focus out";
  if (const auto* e = std::get_if<ControlPress>(&event)) {
    constexpr const char* names[] = {"interrupt", "suspend", "quit"};
    return std::string("control ") + names[static_cast<int>(e->key)];
  }
  return "protocol " + std::to_string(std::get<KeyboardProtocolReply>(event).flags);
}

std::vector<std::string> describe(const std::vector<InputEvent>& events) {
  std::vector<std::string> text;
  for (const InputEvent& event : events) text.push_back(describe(event));
  return text;
}

std::vector<std::string> decode(std::string_view bytes) {
  InputDecoder decoder;
  decoder.feed(bytes, Clock::time_point{});
  return describe(decoder.take_events());
}

struct DecodeCase {
  std::string bytes;
  std::vector<std::string> events;
};

void expect_decodes(const std::vector<DecodeCase>& cases) {
  for (const DecodeCase& c : cases)
    EXPECT_EQ(decode(c.bytes), c.events) << "bytes: " << c.bytes.substr(1);
}

TEST(InputDecoder, TextAndControlBytes) {
  expect_decodes({
      {"a", {"key 97"}},
      {"Z~", {"key 90", "key 126"}},
      {"\xC3\xA9", {"key 130"}},      // é, code page 437 82h
      {"\xE2\x95\x94", {"key 201"}},  // ╔
      {"\xE2\x82\xAC", {}},           // € is not in code page 437
      {"\r", {"key 13"}},
      {"\x7F", {"key 8"}},
      {"\x08", {"key 8"}},
      {"\t", {"key 9"}},
      {"\x01\x13", {"key 1", "key 19"}},  // Ctrl+A, Ctrl+S
      {"\377a", {"key 97"}},              // a byte no character starts with is dropped
  });
}

TEST(InputDecoder, FunctionKeysOfLegacyTerminals) {
  expect_decodes({
      {"\x1b[A", {"key 5"}},
      {"\x1bOB", {"key 24"}},
      {"\x1b[D", {"key 19"}},
      {"\x1b[C", {"key 4"}},
      {"\x1b[H", {"key 1"}},
      {"\x1bOF", {"key 6"}},
      {"\x1b[1~", {"key 1"}},
      {"\x1b[4~", {"key 6"}},
      {"\x1b[5~", {"key 18"}},
      {"\x1b[6~", {"key 3"}},
      {"\x1b[2~", {"key 22"}},
      {"\x1b[3~", {"key 7"}},
      {"\x1bOP", {"key 28"}},
      {"\x1bOS", {"key -3"}},
      {"\x1b[15~", {"key -4"}},
      {"\x1b[21~", {"key -9"}},
      {"\x1b[[A", {"key 28"}},
      {"\x1b[[E", {"key -4"}},  // the Linux console
      {"\x1b[1;5A", {"key 5 ctrl"}},
      {"\x1b[1;3D", {"key 19 alt"}},
      {"\x1b[1;2x", {}},  // unknown sequences are skipped whole
  });
}

// A key without a byte of its own, with modifiers, gets the code the PC
// gave the combination (tmux's and xterm's sequences, the keyboard
// protocol's); a typed control character never becomes a named key.
TEST(InputDecoder, ModifiedKeysGetThePcsCodes) {
  expect_decodes({
      {"\x1b[Z", {"key 271"}},               // Shift+Tab
      {"\x1b[1;5D", {"key 26 ctrl"}},        // Ctrl+Left
      {"\x1b[1;5C", {"key 2 ctrl"}},         // Ctrl+Right
      {"\x1b[1;5H", {"key 29 ctrl"}},        // Ctrl+Home
      {"\x1b[4;5~", {"key 23 ctrl"}},        // Ctrl+End
      {"\x1b[5;5~", {"key 31 ctrl"}},        // Ctrl+PgUp
      {"\x1b[6;5~", {"key 30 ctrl"}},        // Ctrl+PgDn
      {"\x1b[1;2Q", {"key -11 shift"}},      // Shift+F2
      {"\x1b[1;5P", {"key -20 ctrl"}},       // Ctrl+F1
      {"\x1b[15;3~", {"key -34 alt"}},       // Alt+F5
      {"\x1b[23;2~", {"key -42 shift"}},     // Shift+F11
      {"\x1b[24;7~", {"key -47 alt ctrl"}},  // Ctrl+Alt+F12: Alt counts first
      {"\x1b[1;5A", {"key 5 ctrl"}},         // Ctrl+Up: no code of its own
      {"\x1b[1;3D", {"key 19 alt"}},         // Alt+Left: none either
      {"\x1b"
       "1",
       {"key 376 alt"}},  // Alt+1 as Esc and the digit
      {"\x1b"
       "0",
       {"key 385 alt"}},                   // Alt+0
      {"\x1b[13;5u", {"key 10 ctrl"}},     // Ctrl+Enter
      {"\x1b[9;2u", {"key 271 shift"}},    // Shift+Tab
      {"\x1b[127;5u", {"key 127 ctrl"}},   // Ctrl+Backspace
      {"\x1b[57417;5u", {"key 26 ctrl"}},  // Ctrl with the keypad's Left
      {"\x1b[115;5u", {"key 19 ctrl"}},    // Ctrl+S stays 19
      {"\x13", {"key 19"}},                // and so does its byte
  });
}

TEST(InputDecoder, AltLettersAsEscapePrefix) {
  expect_decodes({
      {"\x1b"
       "a",
       {"key 286 alt"}},
      {"\x1b"
       "F",
       {"key 289 alt"}},
      {"\x1b"
       "z",
       {"key 300 alt"}},
      {"\x1b"
       "m",
       {"key 306 alt"}},
      {"\x1b"
       "-",
       {"key 45 alt"}},  // Alt with a key the PC gave no code: the key itself
      {"\x1b\x1b[A", {"key 27", "key 5"}},
  });
}

// xterm's default meta: bit 7 set on the letter, sent as UTF-8 or as the
// byte itself. Only characters code page 437 lacks are taken for Alt.
TEST(InputDecoder, AltLettersWithTheEighthBit) {
  expect_decodes({
      {"\xC3\xB0", {"key 281 alt"}},  // U+00F0 = 'p' + 80h: Alt+P
      {"\xC3\xB8", {"key 301 alt"}},  // U+00F8: Alt+X
      {"\xC3\x83", {"key 302 alt"}},  // U+00C3: Alt+C (Shift)
      {"\xC3\xA9", {"key 130"}},      // é is in code page 437: itself
      {"\xC3\xB7", {"key 246"}},      // ÷ too
      {"\xF0"
       "a",
       {"key 281 alt", "key 97"}},  // the byte F0h, no UTF-8
  });
  InputDecoder decoder;  // a meta byte at the end of a read: settled when nothing follows
  decoder.feed("\xF5", Clock::time_point{});
  decoder.expire(Clock::time_point{} + InputDecoder::escape_timeout);
  EXPECT_EQ(describe(decoder.take_events()), std::vector<std::string>{"key 278 alt"});
}

TEST(InputDecoder, ProgressiveKeyboardProtocol) {
  expect_decodes({
      {"\x1b[97u", {"key 97"}},
      {"\x1b[97;2u", {"key 65 shift"}},
      {"\x1b[49:33;2u", {"key 33 shift"}},  // the shifted key reported
      {"\x1b[97;65u", {"key 65"}},          // Caps Lock (64) on
      {"\x1b[97;2;65u", {"key 65 shift"}},  // with its text
      {"\x1b[97;;229u", {"key 134"}},       // text å, typed with Option
      {"\x1b[97;5u", {"key 1 ctrl"}},
      {"\x1b[102;3u", {"key 289 alt"}},
      {"\x1b[97;1:2u", {"key 97"}},  // repeat
      {"\x1b[97;1:3u", {}},          // release
      {"\x1b[27u", {"key 27"}},
      {"\x1b[13u", {"key 13"}},
      {"\x1b[9u", {"key 9"}},
      {"\x1b[127u", {"key 8"}},
      {"\x1b[57414u", {"key 13"}},  // keypad Enter
      {"\x1b[57417u", {"key 19"}},  // keypad Left
      {"\x1b[57358u", {}},          // Caps Lock itself
      {"\x1b[1;1:3A", {}},          // release of Up
      {"\x1b[5;1:1~", {"key 18"}},
      {"\x1b[27;5;97~", {"key 1 ctrl"}},  // xterm's modifyOtherKeys
      {"\x1b[99;5u", {"control interrupt"}},
      {"\x1b[122;5u", {"control suspend"}},
      {"\x1b[92;5u", {"control quit"}},
      {"\x1b[?31u", {"protocol 31"}},
  });
}

TEST(InputDecoder, StandaloneModifierKeys) {
  expect_decodes({
      {"\x1b[57443;3u\x1b[57443;1:3u", {"left_alt down", "left_alt up"}},
      {"\x1b[57449;3:2u", {}},              // repeat of a held key
      {"\x1b[57453u", {"right_alt down"}},  // AltGr
      {"\x1b[57441;2u\x1b[57447;2u", {"left_shift down", "right_shift down"}},
      {"\x1b[57442;5u\x1b[57448;1:3u", {"left_ctrl down", "right_ctrl up"}},
      {"\x1b[57444;9u", {}},  // Super is no PC shift key
  });
}

TEST(InputDecoder, MouseReports) {
  expect_decodes({
      {"\x1b[<0;11;6M\x1b[<0;11;6m", {"mouse 1 at 10,5", "mouse 0 at 10,5"}},
      {"\x1b[<2;1;1M", {"mouse 2 at 0,0"}},
      {"\x1b[<1;1;1M", {"mouse 4 at 0,0"}},
      {"\x1b[<0;1;1M\x1b[<2;2;1M\x1b[<0;2;1m",
       {"mouse 1 at 0,0", "mouse 3 at 1,0", "mouse 2 at 1,0"}},
      {"\x1b[<32;5;5M", {"mouse 1 at 4,4"}},  // drag: the left button is held
      {"\x1b[<35;90;30M", {"mouse 0 at 89,29"}},
      {"\x1b[<43;5;5M", {"mouse 0 at 4,4 alt"}},
      {"\x1b[<55;5;5M", {"mouse 0 at 4,4 shift ctrl"}},
      {"\x1b[<0;1;1M\x1b[<64;3;3M", {"mouse 1 at 0,0", "mouse 1 at 2,2"}},  // wheel
      {"\x1b[M !!\x1b[M#\"!", {"mouse 1 at 0,0", "mouse 0 at 1,0"}},        // X10
      {"\x1b[I\x1b[O", {"focus in", "focus out"}},
  });
}

TEST(InputDecoder, LoneEscapeWaitsForTheRestOfASequence) {
  InputDecoder decoder;
  const Clock::time_point t0{};
  decoder.feed("\x1b", t0);
  EXPECT_EQ(decoder.deadline(), t0 + InputDecoder::escape_timeout);
  decoder.expire(t0 + 49ms);
  EXPECT_TRUE(decoder.take_events().empty());
  decoder.expire(t0 + 50ms);
  EXPECT_EQ(describe(decoder.take_events()), std::vector<std::string>{"key 27"});
  EXPECT_EQ(decoder.deadline(), std::nullopt);

  // A sequence split across reads is one key.
  decoder.feed("\x1b", t0);
  decoder.feed("[", t0 + 10ms);
  decoder.feed("<0;80;25", t0 + 20ms);
  decoder.expire(t0 + 65ms);  // 45 ms after its last byte
  decoder.feed("M", t0 + 66ms);
  EXPECT_EQ(describe(decoder.take_events()), std::vector<std::string>{"mouse 1 at 79,24"});

  // ESC O alone is Alt+O once nothing follows; a broken report is dropped.
  decoder.feed("\x1bO", t0);
  decoder.expire(t0 + 50ms);
  decoder.feed("\x1b[<0;1", t0 + 100ms);
  decoder.expire(t0 + 150ms);
  decoder.feed("\xE2\x95", t0 + 200ms);
  decoder.feed("\x94", t0 + 210ms);
  EXPECT_EQ(describe(decoder.take_events()), (std::vector<std::string>{"key 280 alt", "key 201"}));

  // Garbage that never ends does not pile up; its final byte ends it.
  decoder.feed("\x1b[" + std::string(100, '1'), t0);
  EXPECT_EQ(decoder.deadline(), std::nullopt);
  decoder.feed("ab", t0);
  EXPECT_EQ(describe(decoder.take_events()), std::vector<std::string>{"key 98"});
}

// The same bytes decode to the same events however the reads split them,
// sequences past the length bound included.
TEST(InputDecoder, SameEventsWhateverTheReadsSplit) {
  const std::string long_parameters = std::string(30, '9') + ";" + std::string(40, '1');
  const std::vector<DecodeCase> cases = {
      {"\x1b[" + long_parameters + "uab", {"key 97", "key 98"}},  // dropped up to its final byte
      {"\x1b[" + long_parameters + " ~x", {"key 120"}},           // an intermediate before it
      {"\x1b[" + std::string(62, '5') + "Az", {"key 122"}},       // at the bound exactly
      {"\x1b[" + std::string(60, '0') + "6~z", {"key 3", "key 122"}},  // just below it: Page Down
      {"\x1b[" + long_parameters + "\x1b[A1", {"key 5", "key 49"}},    // broken off by ESC
      {"\x1b[" + long_parameters + "\r", {"key 13"}},                  // by a control byte
      {"x\x1b[<0;3;4Mé\x1b[1;5Ay",
       {"key 120", "mouse 1 at 2,3", "key 130", "key 5 ctrl", "key 121"}},
  };
  for (const DecodeCase& c : cases) {
    const std::string label = "bytes: " + c.bytes.substr(1);
    EXPECT_EQ(decode(c.bytes), c.events) << label << ", whole";
    for (std::size_t piece : {1, 2, 3, 7, 64}) {
      InputDecoder decoder;
      for (std::size_t at = 0; at < c.bytes.size(); at += piece) {
        decoder.feed(std::string_view(c.bytes).substr(at, piece), Clock::time_point{});
      }
      EXPECT_EQ(describe(decoder.take_events()), c.events) << label << ", pieces of " << piece;
    }
  }
}

TEST(ShiftTracker, ProtocolEventsAreExact) {
  namespace flag = platform::shift_flag;
  ShiftTracker tracker;
  tracker.mouse({.alt = true});
  EXPECT_EQ(tracker.flags(), flag::alt);
  tracker.modifier_key({ModifierKey::left_alt, true});  // from now on, the events alone count
  tracker.mouse({.shift = true});
  EXPECT_TRUE(tracker.exact());
  EXPECT_EQ(tracker.flags(), flag::alt);
  tracker.modifier_key({ModifierKey::right_alt, true});
  tracker.modifier_key({ModifierKey::left_alt, false});
  EXPECT_EQ(tracker.flags(), flag::alt);  // the right one is still down
  tracker.modifier_key({ModifierKey::right_alt, false});
  tracker.modifier_key({ModifierKey::right_shift, true});
  tracker.modifier_key({ModifierKey::left_ctrl, true});
  EXPECT_EQ(tracker.flags(), flag::right_shift | flag::ctrl);
  tracker.forget();
  EXPECT_EQ(tracker.flags(), 0);
}

TEST(ShiftTracker, ElsewhereMouseReportsTellTheModifiers) {
  namespace flag = platform::shift_flag;
  ShiftTracker tracker;
  tracker.mouse({.shift = true, .ctrl = true});
  EXPECT_EQ(tracker.flags(), flag::left_shift | flag::ctrl);
  tracker.key();
  EXPECT_EQ(tracker.flags(), 0);
  tracker.mouse({.alt = true});
  tracker.protocol_reports_modifiers();
  EXPECT_EQ(tracker.flags(), 0);
}

TEST(ShiftTracker, KernelShiftState) {
  namespace flag = platform::shift_flag;
  const struct {
    std::uint8_t kernel;
    std::uint8_t flags;
  } cases[] = {
      {0x00, 0},
      {0x01, flag::left_shift},   // Shift, side not told
      {0x11, flag::left_shift},   // left Shift
      {0x21, flag::right_shift},  // right Shift
      {0x31, flag::left_shift | flag::right_shift},
      {0x04, flag::ctrl},
      {0x80, flag::ctrl},
      {0x08, flag::alt},
      {0x02, flag::alt},  // Alt, AltGr
      {0x0C, flag::ctrl | flag::alt},
  };
  for (const auto& c : cases) EXPECT_EQ(kernel_shift_flags(c.kernel), c.flags) << int{c.kernel};
}

TEST(PressLatch, ATapShowsUntilACallBeginsHoldAfterIt) {
  PressLatch latch;
  const Clock::time_point t0{};
  latch.update(0x08, t0);  // down and up before the script looked
  latch.update(0x00, t0 + 1ms);
  EXPECT_EQ(latch.shown(), 0x08);
  latch.begin_call(t0 + 99ms);
  EXPECT_EQ(latch.shown(), 0x08);
  latch.begin_call(t0 + 100ms);
  EXPECT_EQ(latch.shown(), 0x00);

  latch.update(0x01, t0 + 200ms);  // held long: the release shows when a call begins
  latch.update(0x03, t0 + 250ms);
  latch.update(0x02, t0 + 390ms);
  EXPECT_EQ(latch.shown(), 0x03);
  latch.begin_call(t0 + 400ms);
  EXPECT_EQ(latch.shown(), 0x02);
}

TEST(CellStyle, PcColoursOnA256ColourTerminal) {
  // The fixed colours nearest the PC's: 0000AAh is 0000AFh (19), brown
  // AA5500h is AF5F00h (130), 555555h the grey 585858h (240), ...
  const int expected[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                            240, 63, 83, 87, 203, 207, 227, 231};
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(terminal_colour(colour, 256), expected[colour]) << colour;
  }
  EXPECT_EQ(terminal_colour(1, 16), 4);  // ANSI blue
  EXPECT_EQ(terminal_colour(6, 16), 3);  // brown is ANSI yellow
  EXPECT_EQ(terminal_colour(14, 16), 11);
  EXPECT_EQ(terminal_colour(12, 8), 1);
}

TEST(CellStyle, AttributesOnEachKindOfTerminal) {
  const TerminalColours blinking256{256, true}, steady256{256, false}, steady16{16, false},
      blinking8{8, true}, monochrome{0, false};
  const struct {
    std::uint8_t attribute;
    int mode;
    TerminalColours terminal;
    CellStyle style;
  } cases[] = {
      {0x1F, 3, blinking256, {.foreground = 231, .background = 19}},
      {0x9F, 3, blinking256, {.foreground = 231, .background = 19, .blink = true}},
      {0x9F, 3, steady256, {.foreground = 231, .background = 63}},  // bright blue background
      {0xCE, 3, steady16, {.foreground = 11, .background = 9}},     // bright red
      {0x1F, 3, blinking8, {.foreground = 7, .background = 4, .bold = true}},
      {0xC7, 3, blinking8, {.foreground = 7, .background = 1, .blink = true}},
      // Without colours: light backgrounds reversed, bright foregrounds bold.
      {0x70, 3, monochrome, {.reverse = true}},
      {0x0F, 3, monochrome, {.bold = true}},
      {0x07, 3, monochrome, {}},
      {0x1F, 3, monochrome, {.bold = true}},                   // a list row
      {0x2F, 3, monochrome, {.bold = true, .reverse = true}},  // the chosen one
      {0x3F, 3, monochrome, {.bold = true, .reverse = true}},
      {0x4F, 3, monochrome, {.bold = true}},
      {0x8F, 3, monochrome, {.bold = true}},  // dark grey background: dark
      {0xEF, 3, monochrome, {.bold = true, .reverse = true}},
      {0x01, 7, monochrome, {.underline = true}},
      // Mode 7: black, normal and intense; underline; reverse.
      {0x00, 7, blinking256, {.foreground = 16, .background = 16}},
      {0x01, 7, blinking256, {.foreground = 248, .background = 16, .underline = true}},
      {0x07, 7, blinking256, {.foreground = 248, .background = 16}},
      {0x0F, 7, blinking256, {.foreground = 231, .background = 16}},
      {0x70, 7, blinking256, {.foreground = 16, .background = 248}},
      {0x87, 7, blinking256, {.foreground = 248, .background = 16, .blink = true}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cell_style(c.attribute, c.mode, c.terminal), c.style)
        << int{c.attribute} << " in mode " << c.mode << " with " << c.terminal.count << " colours";
  }
}

TEST(Frame, MouseCursorIsTheCellWithItsAttributeXor77h) {
  std::array<std::uint8_t, platform::page_bytes> page{};
  for (std::size_t i = 0; i < platform::screen_cells; ++i) platform::put_cell(page, i, {0, 0x1F});
  const std::size_t at = platform::cell_index(5, 10);
  platform::put_cell(page, at, {'A', 0x1F});
  const Frame plain = compose_frame(page, std::nullopt);
  EXPECT_EQ(plain[at], (Cell{'A', 0x1F}));
  const Frame with_cursor = compose_frame(page, pointer_cell(10 * 8 + 7, 5 * 8));
  EXPECT_EQ(with_cursor[at], (Cell{'A', 0x68}));
  EXPECT_EQ(with_cursor[at + 1], (Cell{0, 0x1F}));
  EXPECT_EQ(pointer_cell(639, 199), (CellPosition{24, 79}));
  EXPECT_EQ(pointer_cell(4000, 900), (CellPosition{24, 79}));
}

TEST(Frame, PageFitsTheTerminalFromTheTopLeft) {
  EXPECT_EQ(fit(25, 80), (Layout{25, 80, false}));
  EXPECT_EQ(fit(50, 132), (Layout{25, 80, false}));
  EXPECT_EQ(fit(24, 80), (Layout{23, 80, true}));
  EXPECT_EQ(fit(25, 79), (Layout{24, 79, true}));
  EXPECT_EQ(fit(20, 60), (Layout{19, 60, true}));
  EXPECT_EQ(fit(1, 10), (Layout{0, 10, true}));
  EXPECT_EQ(small_terminal_notice(20, 10).size(), 10u);
}

TEST(Frame, SmallTerminalNoticeIsWholeDownToTwentyColumns) {
  for (int columns = 20; columns < 80; ++columns) {
    const std::string notice = small_terminal_notice(24, columns);
    EXPECT_EQ(notice.size(), static_cast<std::size_t>(columns));
    const std::string text = notice.substr(0, notice.find_last_not_of(' ') + 1);
    EXPECT_TRUE(text.ends_with(" enlarge it to see all.") || text.ends_with(": enlarge it") ||
                text == " Enlarge to 80x25")
        << columns << ": '" << notice << "'";
  }
  EXPECT_NE(small_terminal_notice(20, 70).find("this terminal is 70x20"), std::string::npos);
  EXPECT_NE(small_terminal_notice(20, 45).find("terminal 45x20"), std::string::npos);
}

TEST(GlyphTable, OneColumnGlyphsOrAQuestionMark) {
  const std::string previous = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  const auto table = glyph_table();
  EXPECT_EQ(table[0x00], L' ');
  EXPECT_EQ(table[0x01], L'☺');
  EXPECT_EQ(table[0x41], L'A');
  EXPECT_EQ(table[0xB1], L'▒');
  EXPECT_EQ(table[0xC9], L'╔');
  for (int byte = 1; byte < 256; ++byte) {
    if (byte != '?') {
      EXPECT_NE(table[byte], L'?') << byte << " is drawn as ?";
    }
  }
  // Where the C library knows no width for a glyph, it is not sent.
  std::setlocale(LC_CTYPE, "C");
  EXPECT_EQ(glyph_table()[0xC9], L'?');
  EXPECT_EQ(glyph_table()[0x41], L'A');
  std::setlocale(LC_CTYPE, previous.c_str());
}

TEST(UndoStack, UndoesNewestFirstOnceAndRedoesOldestFirst) {
  std::string log;
  {
    UndoStack stack;
    for (char step : {'a', 'b', 'c'}) {
      stack.push({[&log, step] { log += std::string("-") + step; },
                  [&log, step] { log += std::string("+") + step; }});
    }
    stack.undo_all();
    stack.undo_all();
    EXPECT_EQ(log, "-c-b-a");
    stack.redo_all();
    EXPECT_EQ(log, "-c-b-a+a+b+c");
    stack.push({[] { throw std::runtime_error("terminal gone"); }, nullptr});
  }  // the destructor undoes, past an undo that throws
  EXPECT_EQ(log, "-c-b-a+a+b+c-c-b-a");
}

}  // namespace
}  // namespace textvid::term
