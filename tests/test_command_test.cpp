// `textvid test` as a maintainer meets it: recording the expected files,
// a change found and pointed at, JUnit for CI, and wrong usage.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "png_reading.hpp"
#include "run_textvid.hpp"

namespace textvid::testing {
namespace {

namespace fs = std::filesystem;

// A folder of scripts of its own for each test.
class TestCommand : public ::testing::Test {
 protected:
  // Each test gets a folder named after itself under the gtest temp directory, so tests never see
  // one another's scripts. The folder is wiped before it is created, so files left behind by an
  // earlier run, such as a .screen or .out, cannot turn a first run into a comparison.
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) /
              ("textvid-test-command-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "app");
  }
  void TearDown() override { fs::remove_all(folder_); }

  void write(const std::string& name, const std::string& bytes) {
    write_file((folder_ / name).string(), bytes);
  }
  std::string read(const std::string& name) { return read_file((folder_ / name).string()); }
  // Prepends the `test` subcommand and runs it with empty input and the test's folder as the third
  // argument; the paths the command prints, such as app/hello.prg, are relative to that folder.
  CommandResult test(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "test");
    return run_textvid(arguments, "", folder_.string());
  }

  fs::path folder_;
};

// The `* args:` line gives the script's own options: key 65 is queued, so INKEY(0) returns 65.
// Attribute 31 is 1Fh, white on blue, which is the colour the reports below name.
const std::string hello =
    "* args: --keys 65\n"
    "SHOW(2, 3, \"Hello world\", 31)\n"
    "? \"pressed\", INKEY(0)\n";

// Walks the whole cycle: a missing .screen fails with status 1, --update records .screen and .out,
// a plain run passes, a one-cell edit fails and is pointed at, and --update accepts it again.
TEST_F(TestCommand, RecordsThenPointsAtTheChangedCell) {
  write("app/hello.prg", hello);
  CommandResult run = test({});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "FAIL app/hello.prg\n  no hello.screen yet: textvid test --update writes it\n0 passed, "
            "1 failed\n");

  run = test({"--update"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(
      run.out,
      "app/hello.prg: wrote hello.screen\napp/hello.prg: wrote hello.out\n1 passed, 0 failed\n");
  EXPECT_EQ(read("app/hello.out"), "pressed         65\n");
  // Screen files prefix each row with its two-digit number and '|'; row 2 starts with three blanks
  // because SHOW wrote at column 3.
  EXPECT_NE(read("app/hello.screen").find("\n02|   Hello world   "), std::string::npos);
  EXPECT_EQ(test({}).out, "1 passed, 0 failed\n");

  std::string changed = hello;
  // Only the 'w' becomes 'W'. "Hello " is 6 cells from column 3, so the changed cell is row 2,
  // column 9: 77h becomes 57h, and the attribute stays 1Fh.
  changed.replace(changed.find("world"), 1, "W");
  write("app/hello.prg", changed);
  // A folder argument tests the scripts in that folder.
  run = test({"app"});
  EXPECT_EQ(run.status, 1);
  // Each row shows all 80 columns: 3 blanks, 11 letters and 66 blanks. The caret sits under column
  // 9 of the row text, after the 7 characters of "    02|", which makes 16 blanks before it.
  const std::string row = "    02|   Hello world" + std::string(66, ' ') + "|\n" +
                          "    02|   Hello World" + std::string(66, ' ') + "|\n" +
                          "                ^\n";
  EXPECT_EQ(
      run.out,
      "FAIL app/hello.prg\n"
      "  screen differs from hello.screen (expected above, this run below):\n" +
          row +
          "      row 2 column 9: 'w' 77h in 1Fh white on blue, now 'W' 57h in 1Fh white on blue\n"
          "0 passed, 1 failed\n");

  // An existing file is reported as "updated" rather than "wrote", and hello.out is not mentioned
  // because its content did not change.
  run = test({"--update"});
  EXPECT_EQ(run.out, "app/hello.prg: updated hello.screen\n1 passed, 0 failed\n");
  EXPECT_EQ(test({}).status, 0);
}

// hello.trace exists before --update, even though it is empty, so the calls are recorded into it.
// No trace is written for scripts without one, as the first test's output shows.
TEST_F(TestCommand, ComparesOutputAndTraceWhereTheirFilesExist) {
  write("app/hello.prg", hello);
  write("app/hello.trace", "");
  ASSERT_EQ(test({"--update"}).status, 0);
  // SHOW's mode query, then `?`'s own and the cursor it leaves at (1, 18).
  const std::string calls =
      "INT 10h AX=0F00h\nINT 10h AX=0F00h\nINT 10h AX=0200h BX=0000h CX=0000h DX=0112h\n";
  EXPECT_EQ(read("app/hello.trace"), calls);

  // The expected line is 10 + 300 = 310 bytes; the report shows its first 200 characters ("pressed
  // 66" and 190 '!'), then the full length.
  write("app/hello.out", "pressed 66" + std::string(300, '!') + "\n");
  write("app/hello.trace", calls + "INT 16h AX=0100h\n");
  const CommandResult run = test({});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("  hello.out differs at line 1 (expected above, this run below):\n"
                         "    1: pressed 66" +
                         std::string(190, '!') +
                         " ... (310 bytes)\n"
                         "    1: pressed         65\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("  hello.trace differs at line 4 (expected above, this run below):\n"
                         "    4: INT 16h AX=0100h\n"
                         "    (no line 4)\n"),
            std::string::npos)
      << run.out;
}

// Each script fails for a different reason, and each failure is reported under its name with that
// reason; none of them stops the others.
TEST_F(TestCommand, ScriptsThatCannotRunFailWithTheReason) {
  write("app/error.prg", "SHOW(0, 0, \"x\", 7)\nFOO()\n");
  write("app/error.screen", "");
  // The args line is read behind //, && or *, and --output is refused there because the test
  // command sets it itself.
  write("app/options.prg", "// args: --output elsewhere.txt\n");
  write("app/unknown.prg", "&& args: --colour\n");
  // Each statement draws the whole screen; with the step limit the test's
  // command line sets, hours in any build.
  write("app/endless.prg", "DO WHILE .T.\n  BOX(0, 0, 24, 79, \"123456789\", 7)\nENDDO\n");
  write("app/damaged.prg", "? 1\n");
  write("app/damaged.screen", "textvid screen 1\nmode 3\n\nwords\n");
  // The step limit is set far beyond what a one-second run can reach, so the timeout is what ends
  // endless.prg.
  const CommandResult run = test({"--jobs", "2", "--timeout", "1", "--max-steps", "100000000000"});
  EXPECT_EQ(run.status, 1);
  // The failures appear in name order, not in the order the two jobs finish them.
  EXPECT_EQ(run.out,
            "FAIL app/damaged.prg\n"
            "  app/damaged.screen:4:1: error: expected 'text (00h is ␀, FFh is ⍽)'\n"
            "FAIL app/endless.prg\n"
            "  the run did not end within 1 s\n"
            "FAIL app/error.prg\n"
            "  the run ended with status 1:\n"
            "    app/error.prg:2:1: error: Undefined function: FOO\n"
            "FAIL app/options.prg\n"
            "  app/options.prg:1: --output is not for args: textvid test sets it\n"
            "FAIL app/unknown.prg\n"
            "  app/unknown.prg:1: args: unknown option --colour\n"
            "0 passed, 5 failed\n");
}

// A patient list as the application has it: it polls for keys and the
// mouse, Down and a click choose a row, Enter opens the chosen patient's
// card and Esc closes it; other keys change nothing.
const std::string patient_list =
    "* ARGS: --end-when-input-spent --keys Down,\"a b\",Enter,snap,Esc,snap,Click@3:4,Enter\n"
    "names := {\"Bello\", \"Minka\", \"Rex\"}\n"
    "chosen := 1\n"
    "r := 0\n"
    "c := 0\n"
    "saved := SPACE(2 * 3 * 20)\n"
    "FOR i := 1 TO 3\n"
    "  SHOWFORMAT(i, 2, names[i], 10, IIF(i == chosen, 47, 31))\n"
    "NEXT\n"
    "DO WHILE .T.\n"
    "  k := INKEY(0.1)\n"
    "  was := chosen\n"
    "  IF MOUSEKEY(@r, @c) == 1 .AND. r >= 1 .AND. r <= 3\n"
    "    chosen := r\n"
    "  ELSEIF k == 24 .AND. chosen < 3\n"
    "    chosen := chosen + 1\n"
    "  ELSEIF k == 13\n"
    "    SAVESCR(5, 20, 7, 39, saved)\n"
    "    BOX(5, 20, 7, 39, \"┌─┐│┘─└│ \", 112)\n"
    "    SHOW(6, 22, \"Card: \" + names[chosen], 112)\n"
    "  ELSEIF k == 27\n"
    "    RESTSCR(5, 20, 7, 39, saved)\n"
    "  ENDIF\n"
    "  SHOWFORMAT(was, 2, names[was], 10, 31)\n"
    "  SHOWFORMAT(chosen, 2, names[chosen], 10, 47)\n"
    "ENDDO\n";

// Keys replay as follows: Down moves to Minka, "a b" changes nothing, Enter opens Minka's card,
// snap saves checkpoint 1, Esc closes the card, snap saves checkpoint 2, the click on row 3
// chooses Rex, and Enter opens his card. With --end-when-input-spent the run then ends and the
// final screen is recorded, three screens in all.
TEST_F(TestCommand, EachCheckpointHasItsScreen) {
  write("app/list.prg", patient_list);
  ASSERT_EQ(test({"--update"}).out, "app/list.prg: wrote list.screen\n1 passed, 0 failed\n");
  // The card open, the card closed, then the card of the row clicked.
  const std::string screens = read("app/list.screen");
  // The box's left edge is at column 20 and the card text starts at column 22, after "│ ".
  const std::string card_row = "06|" + std::string(20, ' ') + "│ Card: ";
  // Every screen in the file starts with this header; searching from position 1 skips the first
  // screen's own header.
  const std::size_t second = screens.find("textvid screen 1", 1);
  const std::size_t third = screens.find("textvid screen 1", second + 1);
  ASSERT_NE(third, std::string::npos) << screens;
  // Exactly three screens: the two checkpoints and the final screen.
  EXPECT_EQ(screens.find("textvid screen 1", third + 1), std::string::npos);
  EXPECT_NE(screens.substr(0, second).find(card_row + "Minka "), std::string::npos) << screens;
  EXPECT_EQ(screens.substr(second, third - second).find(card_row), std::string::npos);
  EXPECT_NE(screens.substr(third).find(card_row + "Rex "), std::string::npos);
  EXPECT_EQ(test({}).out, "1 passed, 0 failed\n");

  // A damaged screen is named at its line in the whole file.
  std::string damaged = screens;
  damaged.replace(screens.find("mode 3", second), 6, "mode x");
  write("app/list.screen", damaged);
  // The newlines before the second screen's header give its header line as count + 1, so its
  // "mode" line, the one damaged here, is count + 2.
  const auto line = std::count(screens.begin(), screens.begin() + second, '\n') + 2;
  EXPECT_NE(test({}).out.find("app/list.screen:" + std::to_string(line) + ":"), std::string::npos);
  write("app/list.screen", screens);

  // A change to the card shows in the first checkpoint only.
  std::string changed = patient_list;
  // "Pet:  " keeps the 6-cell width of "Card: ", so only the card text differs.
  changed.replace(changed.find("Card: "), 6, "Pet:  ");
  write("app/list.prg", changed);
  CommandResult run = test({});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("  checkpoint 1 differs from list.screen (expected above, this run "
                         "below):\n"),
            std::string::npos)
      << run.out;
  // Checkpoint 2 is taken with the card closed, so the edit cannot show there, while the final
  // screen holds Rex's card.
  EXPECT_EQ(run.out.find("checkpoint 2 differs"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  final screen differs from list.screen"), std::string::npos);

  // One snap fewer is one screen fewer.
  std::string fewer = patient_list;
  // Dropping the first "snap," (13 characters replaced by 8) leaves one checkpoint plus the final
  // screen.
  fewer.replace(fewer.find("snap,Esc,snap"), 13, "Esc,snap");
  write("app/list.prg", fewer);
  run = test({});
  EXPECT_NE(
      run.out.find("  list.screen holds 3 screens, this run made 2 screens (a checkpoint for each "
                   "snap, then the final screen)\n"),
      std::string::npos)
      << run.out;
}

// The names s10 to s21 all have two digits, so name order and creation order agree, and `expected`
// can be built in the loop.
TEST_F(TestCommand, ParallelRunsReportInScriptOrder) {
  std::string expected;
  for (int i = 0; i < 12; ++i) {
    const std::string name = "app/s" + std::to_string(10 + i) + ".prg";
    write(name, "SHOW(0, 0, \"" + std::to_string(i) + "\", 7)\n");
    expected += name + ": wrote s" + std::to_string(10 + i) + ".screen\n";
  }
  EXPECT_EQ(test({"--update", "--jobs", "5"}).out, expected + "12 passed, 0 failed\n");
  // s13 now shows "x", and s17 shows "7" one column to the right of where it was recorded.
  write("app/s13.prg", "SHOW(0, 0, \"x\", 7)\n");
  write("app/s17.prg", "SHOW(0, 1, \"7\", 7)\n");
  const CommandResult one = test({"--jobs", "1"});
  // --jobs=8 is the same option as --jobs 8, and the report is identical whatever the number of
  // jobs.
  EXPECT_EQ(test({"--jobs=8"}).out, one.out);
  EXPECT_LT(one.out.find("FAIL app/s13.prg"), one.out.find("FAIL app/s17.prg"));
  EXPECT_NE(one.out.find("10 passed, 2 failed\n"), std::string::npos);
}

TEST_F(TestCommand, WritesJUnitAndPictures) {
  write("app/hello.prg", hello);
  // The '&' in the file name and the "<&>" text check XML escaping in both the attribute and the
  // message.
  write("app/a&b.prg", "SHOW(0, 0, \"<&>\", 7)\n");
  ASSERT_EQ(test({"--update"}).status, 0);
  // hello now writes a single '<' at row 0, so row 2's "Hello world" cells differ as well.
  write("app/hello.prg", "SHOW(0, 0, \"<\", 7)\n");
  const CommandResult run = test({"--junit", "out/results.xml", "--png-diff", "pictures", "app"});
  EXPECT_EQ(run.status, 1);
  const std::string xml = read("out/results.xml");
  EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")) << xml;
  EXPECT_NE(xml.find("<testsuite name=\"textvid test\" tests=\"2\" failures=\"1\" errors=\"0\""),
            std::string::npos);
  EXPECT_NE(xml.find("<testcase classname=\"app\" name=\"a&amp;b.prg\" time=\""), std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<failure message=\"screen differs from hello.screen (expected above, this "
                     "run below):\">"),
            std::string::npos);
  EXPECT_NE(xml.find("now '&lt;' 3Ch in 07h light grey on black"), std::string::npos) << xml;
  // No escape byte appears, so no terminal colour codes reach the XML.
  EXPECT_EQ(xml.find("\x1b"), std::string::npos);

  // Expected, this run and the difference, each under its label; the
  // changed cells outlined in red.
  const Png picture = read_png((folder_ / "pictures/hello.png").string());
  // Each panel is 80 columns × 8 px by 25 rows × 16 px, that is 640 × 400. The panels are
  // separated by 16-px bars and sit under one 16-px label row.
  ASSERT_EQ(picture.width, 3 * 640 + 2 * 16);  // a bar between each
  ASSERT_EQ(picture.height, 16 + 400);
  const int third = 640 + 16;
  // Row 2, column 3 ('H') is measured one pixel in from the cell's corner, inside the outline,
  // where the blue background shows.
  EXPECT_EQ(picture.pixel(3 * 8 + 1, 16 + 2 * 16 + 1), "0000AA");  // expected: Hello on blue
  EXPECT_EQ(picture.pixel(third + 3 * 8 + 1, 16 + 2 * 16 + 1), "000000");  // this run: nothing
  for (const int panel : {0, third, 2 * third}) {
    // The corner pixel of row 2, column 4 ('e') lies on the red outline in all three panels.
    EXPECT_EQ(picture.pixel(panel + 4 * 8, 16 + 2 * 16), "FF0000") << panel;    // 'e' was changed
    EXPECT_EQ(picture.pixel(panel + 20 * 8, 16 + 10 * 16), "000000") << panel;  // unchanged
  }
  // A label row above each: a light grey strip with black letters.
  EXPECT_EQ(picture.pixel(79 * 8, 0), "AAAAAA");
  EXPECT_EQ(picture.pixel(2 * third + 79 * 8, 0), "AAAAAA");
  EXPECT_NE(run.out.find("  pictures/hello.png shows expected | this run | difference\n"),
            std::string::npos)
      << run.out;
}

// Usage errors exit with status 2 and print their message on stderr. "app" exists but is empty
// because SetUp creates it, which gives the last case.
TEST_F(TestCommand, WrongUsageExitsWithTwoAndHelpWithZero) {
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"--jobs", "0"},
       "textvid: --jobs takes a number from 1 to 256, not '0' (see textvid --help)\n"},
      {{"--jobs", "1x"},
       "textvid: --jobs takes a number from 1 to 256, not '1x' (see textvid --help)\n"},
      {{"--timeout=0"},
       "textvid: --timeout takes a number from 1 to 86400, not '0' (see textvid --help)\n"},
      {{"--junit"}, "textvid: --junit needs a value (see textvid --help)\n"},
      {{"--colour"}, "textvid: test: unknown option --colour (see textvid --help)\n"},
      {{"missing"},
       "textvid: missing is neither a folder nor a NAME.prg file (see textvid --help)\n"},
      {{"app"}, "textvid: no NAME.prg scripts to test (see textvid --help)\n"},
  };
  for (const auto& c : cases) {
    const CommandResult run = test(c.arguments);
    EXPECT_EQ(run.status, 2) << c.error;
    EXPECT_EQ(run.err, c.error);
  }
  const CommandResult help = test({"--help"});
  EXPECT_EQ(help.status, 0);
  // --help goes to stdout with status 0 and lists the test command's own options.
  EXPECT_NE(help.out.find("\noptions of test:\n  --update "), std::string::npos) << help.out;
}

}  // namespace
}  // namespace textvid::testing
