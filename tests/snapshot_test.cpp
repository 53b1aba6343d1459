// The screen snapshot: every page reads back exactly, the text is what a
// reviewer expects to see, and a damaged file is refused at its position.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "display/snapshot.hpp"

namespace textvid::display {
namespace {

Snapshot random_snapshot(std::mt19937& random, int mode) {
  Snapshot snapshot;
  for (auto& byte : snapshot.page) byte = static_cast<std::uint8_t>(random());
  snapshot.mode = mode;
  return snapshot;
}

// Lines of `text` from 1, as an editor numbers them.
std::string line_of(const std::string& text, int number) {
  std::size_t start = 0;
  for (int line = 1; line < number; ++line) start = text.find('\n', start) + 1;
  return text.substr(start, text.find('\n', start) - start);
}

TEST(Snapshot, RandomPagesReadBackByteForByte) {
  std::mt19937 random(16);
  for (int mode : {3, 7, 0, 255}) {
    for (int round = 0; round < 50; ++round) {
      const Snapshot snapshot = random_snapshot(random, mode);
      const std::string text = snapshot_text(snapshot.page, snapshot.mode);
      ASSERT_EQ(parse_snapshot(text), snapshot) << text;
      EXPECT_EQ(snapshot_text(parse_snapshot(text).page, mode), text);
    }
  }
}

TEST(Snapshot, EveryCharacterAndEveryAttributeInBothModes) {
  for (int mode : {3, 7}) {
    Snapshot snapshot;
    snapshot.mode = mode;
    for (int cell = 0; cell < 2000; ++cell) {
      snapshot.page[2 * cell] = static_cast<std::uint8_t>(cell);
      snapshot.page[2 * cell + 1] = static_cast<std::uint8_t>(255 - cell);
    }
    snapshot.page[3998] = 0x00;  // the far end of the page
    snapshot.page[3999] = 0xFF;
    const std::string text = snapshot_text(snapshot.page, mode);
    EXPECT_EQ(parse_snapshot(text), snapshot);
    EXPECT_TRUE(line_of(text, 7).starts_with("00|\u2400\u263A\u263B\u2665\u2666"))
        << line_of(text, 7);
    EXPECT_TRUE(line_of(text, 316).starts_with("\u03B2 = "))
        << line_of(text, 316);  // the 256th symbol
  }
}

TEST(Snapshot, ReadsAsTheScreenWithALegend) {
  Snapshot snapshot;
  for (std::size_t i = 0; i < snapshot.page.size(); i += 2)
    snapshot.page[i] = ' ', snapshot.page[i + 1] = 0x07;
  const std::string hello = "Hi \xC9\xCD\x09";
  for (std::size_t i = 0; i < hello.size(); ++i) {
    snapshot.page[2 * i] = static_cast<std::uint8_t>(hello[i]);
    snapshot.page[2 * i + 1] = 0x1F;
  }
  snapshot.page[2 * 79] = 0xFF;
  snapshot.page[2 * 79 + 1] = 0x9E;
  const std::string text = snapshot_text(snapshot.page, 3);
  EXPECT_EQ(line_of(text, 1), "textvid screen 1");
  EXPECT_EQ(line_of(text, 2), "mode 3");
  EXPECT_EQ(line_of(text, 7), "00|Hi ╔═○" + std::string(73, ' ') + "\u237D|");
  EXPECT_EQ(line_of(text, 8), "01|" + std::string(80, ' ') + "|");
  EXPECT_EQ(line_of(text, 34), "00|aaaaaa" + std::string(73, 'b') + "c|");
  EXPECT_EQ(line_of(text, 60), "legend");
  EXPECT_EQ(line_of(text, 61), "a = 1Fh white on blue");
  EXPECT_EQ(line_of(text, 62), "b = 07h light grey on black");
  EXPECT_EQ(line_of(text, 63), "c = 9Eh yellow on blue, blinking");
  EXPECT_EQ(text.substr(text.size() - 33), "c = 9Eh yellow on blue, blinking\n");
}

TEST(Snapshot, AttributesAreNamedInTheLooksOfTheMode) {
  struct Case {
    std::uint8_t attribute;
    int mode;
    const char* name;
  };
  for (const Case& c :
       {Case{0x1F, 3, "white on blue"}, Case{0x4E, 3, "yellow on red"},
        Case{0xF0, 3, "black on light grey, blinking"}, Case{0x07, 7, "normal"},
        Case{0x0F, 7, "intense"}, Case{0x70, 7, "reverse"}, Case{0x01, 7, "normal underlined"},
        Case{0x89, 7, "intense underlined, blinking"}, Case{0x08, 7, "invisible"},
        Case{0x1F, 7, "intense"}}) {
    EXPECT_EQ(attribute_name(c.attribute, c.mode), c.name)
        << int{c.attribute} << " mode " << c.mode;
  }
}

TEST(Snapshot, RewritingKeepsTheLettersOfTheEarlierVersion) {
  Snapshot before;
  for (std::size_t i = 0; i < before.page.size(); i += 2)
    before.page[i] = 'x', before.page[i + 1] = 0x07;
  before.page[2 * 100 + 1] = 0x1F;  // a = 07h, b = 1Fh
  const std::string old_text = snapshot_text(before.page, 3);
  Snapshot after = before;
  after.page[1] = 0x4E;  // first on the page, yet it gets the next free letter
  const std::string new_text = snapshot_text(after.page, 3, snapshot_symbols(old_text));
  EXPECT_EQ(line_of(new_text, 34), "00|c" + std::string(79, 'a') + "|");
  EXPECT_EQ(line_of(new_text, 35), "01|" + std::string(20, 'a') + "b" + std::string(59, 'a') + "|");
  EXPECT_EQ(parse_snapshot(new_text), after);
}

TEST(Snapshot, DamageIsReportedWhereItIs) {
  Snapshot snapshot;
  for (std::size_t i = 0; i < snapshot.page.size(); i += 2)
    snapshot.page[i] = 'x', snapshot.page[i + 1] = 0x07;
  const std::string good = snapshot_text(snapshot.page, 3);
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    return text.replace(text.find(from), from.size(), to);
  };
  struct Case {
    std::string text;
    int line, column;
    std::string message;
  };
  const std::string row5 = "05|" + std::string(80, 'x') + "|";
  for (const Case& c : {
           Case{replaced("screen 1", "screen 2"), 1, 1,
                "this textvid reads snapshots of version 1 only"},
           Case{replaced("mode 3", "mode 300"), 2, 6, "the mode is a number from 0 to 255"},
           Case{replaced(row5, "05|" + std::string(79, 'x') + "|"), 12, 83,
                "the row has 79 cells, not 80"},
           Case{replaced(row5, "05|" + std::string(81, 'x') + "|"), 12, 84,
                "expected '|' to end the row after 80 cells"},
           Case{replaced(row5, "05|xx\t" + std::string(77, 'x') + "|"), 12, 6,
                "not a character of code page 437"},
           Case{replaced(row5, "05|x\xE2\x82" + std::string(78, 'x') + "|"), 12, 5,
                "malformed UTF-8"},
           Case{replaced(row5, "5|" + std::string(80, 'x') + "|"), 12, 1,
                "expected row 05 to start '05|'"},
           Case{replaced("|\n\nlegend", "|\nlegend"), 59, 1, "expected ''"},
           Case{replaced("07h light grey on black", "07h white on blue"), 61, 9,
                "in mode 3 that attribute is 'light grey on black'"},
           Case{replaced("a = 07h", "a = 7h"), 61, 2,
                "expected ' = HHh NAME', HH two upper-case hex digits"},
           Case{replaced("a = 07h light grey on black\n",
                         "a = 07h light grey on black\na = 1Fh white on blue\n"),
                62, 1,
                "the legend lists its symbols once each, in the order a-z, A-Z, 0-9, then the "
                "others"},
           Case{replaced("a = 07h light grey on black\n",
                         "a = 07h light grey on black\nb = 1Fh white on blue\n"),
                62, 1, "no cell has this attribute"},
           Case{replaced("a = 07h light grey on black\n", "b = 07h light grey on black\n"), 34, 4,
                "a symbol the legend does not name"},
           Case{good.substr(0, good.size() - 1), 61, 1, "the last line has no line end"},
           Case{replaced("mode 3\n", "mode 3\r\n"), 2, 1,
                "the line ends in CR LF; a snapshot's lines end in LF alone"},
           Case{good.substr(0, good.find("legend")), 60, 1, "the snapshot ends early"},
           Case{good + std::string(70000, '\n'), 1, 1, "a snapshot is at most 65536 bytes"},
       }) {
    try {
      parse_snapshot(c.text);
      ADD_FAILURE() << "read without error: " << c.message;
    } catch (const SnapshotError& error) {
      EXPECT_EQ(error.what(), c.message);
      EXPECT_EQ(error.line(), c.line) << c.message;
      EXPECT_EQ(error.column(), c.column) << c.message;
    }
  }
}

TEST(Snapshot, AnyDamagedFileIsReadOrRefusedNeverMisread) {
  std::mt19937 random(437);
  const Snapshot snapshot = random_snapshot(random, 3);
  const std::string good = snapshot_text(snapshot.page, 3);
  for (int round = 0; round < 2000; ++round) {
    std::string text = good;
    for (int hit = 0; hit <= round % 4; ++hit)
      text[random() % text.size()] = static_cast<char>(random());
    try {
      const Snapshot read = parse_snapshot(text);
      // A change that still reads is a change to the page, written so.
      EXPECT_EQ(snapshot_text(read.page, read.mode, snapshot_symbols(text)), text);
    } catch (const SnapshotError& error) {
      EXPECT_GE(error.line(), 1);
      EXPECT_GE(error.column(), 1);
    }
  }
}

}  // namespace
}  // namespace textvid::display
