// The textvid command as a user runs it: errors with their positions and
// exit statuses, usage errors, the encodings, the dumps and the trace.
#include <gtest/gtest.h>

#include <filesystem>

#include "run_textvid.hpp"

namespace textvid::testing {
namespace {

using Args = std::vector<std::string>;

// Joins `times` copies of `text`; a count of zero or below gives an empty string. repeated("+1",
// 5000) makes the 10000 characters that push an expression past its nesting bound.
std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Each script goes to `textvid run --headless -` on standard input, so every position carries the
// name `<stdin>`. In "x := 1 +" the eight characters end at column 8, so the missing expression is
// reported at column 9, the end of the line.
TEST(Command, ScriptErrorsStopWithTheirPosition) {
  const struct {
    std::string script;
    Args options;
    // Only what follows "<stdin>:"; the loop adds that prefix and the final line feed before
    // comparing.
    std::string error;  // after "<stdin>:"
  } cases[] = {
      {"x := 1 +\n", {}, "1:9: error: expected an expression, found end of line"},
      {"\n  FOO(1)\n", {}, "2:3: error: Undefined function: FOO"},
      {"? y\n", {}, "1:3: error: Variable does not exist: Y"},
      {"x := \"a\" + 1\n", {}, "1:10: error: Argument error: +"},
      {"SHOW(1, 2, @3, 7)\n", {}, "1:12: error: only a variable can be passed by reference"},
      {"x := @y\n", {}, "1:6: error: '@' passes a variable by reference only as a call's argument"},
      {"? \"a€\"\n", {}, "1:5: error: character U+20AC has no code page 437 byte"},
      {"? \"a\xFF\"\n", {}, "1:5: error: invalid UTF-8 in a string"},
      // A LOCAL allocates nothing, so the steps are the statements: the
      // program's, after those of the default error handler's routine,
      // which runs first and whose block's bytes count too.
      {"LOCAL x := 0\nDO WHILE .T.\n  x := x + 1\nENDDO\n",
       {"--max-steps", "10"},
       "3:5: error: step limit of 10 statements reached"},
      {"a := {}\nDO WHILE .T.\n  AADD(a, SPACE(60000))\nENDDO\n",
       {"--max-memory", "2M"},
       "3:11: error: out of memory: 60065 bytes more would pass the run's budget of 2 MiB"},
      {"? F()\nFUNCTION F()\nRETURN 1 / {}\n",
       {},
       "3:10: error: Argument error: /\n  called from <stdin>:1:3 in <STDIN>"},
      {"x := \"abc\n", {}, "1:6: error: string without its closing \""},
      {"EXIT\n", {}, "1:1: error: EXIT outside a loop"},
      {"? 1\nENDIF\n", {}, "2:1: error: ENDIF without IF"},
      {"IF .T.\n? 1\n", {}, "1:1: error: IF without ENDIF"},
      {"FOR i := 1 TO 2\n", {}, "1:1: error: FOR without NEXT"},
      {"IF 1\nENDIF\n", {}, "1:4: error: Argument error: conditional"},
      {"? LEN(5)\n", {}, "1:3: error: Argument error: LEN"},
      {"? 1 / {}\n", {}, "1:5: error: Argument error: /"},
      {"? \"a\" < 1\n", {}, "1:7: error: Argument error: <"},
      {"? SPACE(70000)\n", {}, "1:3: error: String overflow: SPACE"},
      {"? .X.\n", {}, "1:1: error: unexpected character '?'"},
      {"? 1 $ 2\n", {}, "1:5: error: Argument error: $"},
      // Nesting is bounded before it can exhaust the stack.
      {"? 1" + repeated("+1", 5000) + "\n", {}, "1:2002: error: expression nested too deeply"},
      {"? " + repeated("(", 300) + "1" + repeated(")", 300) + "\n",
       {},
       "1:130: error: expression nested too deeply"},
      {repeated("IF .T.\n", 300) + repeated("ENDIF\n", 300),
       {},
       "65:1: error: statements nested too deeply"},
  };
  // The options sit between `--headless` and the `-` that names standard input as the script, so a
  // case's options never follow the script's name.
  for (const auto& c : cases) {
    Args arguments = {"run", "--headless"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("-");
    const CommandResult result = run_textvid(arguments, c.script);
    EXPECT_EQ(result.status, 1) << c.script;
    EXPECT_EQ(result.err, "<stdin>:" + c.error + "\n") << c.script;
    // A run that stops on an error prints nothing on standard output, not even the text dump that
    // a run ending normally prints.
    EXPECT_EQ(result.out, "") << "no dump after an error: " << c.script;
  }
}

// OUTSTD writes among the `?` lines on standard output, OUTERR to
// standard error, both as UTF-8.
TEST(Command, OutstdAndOuterrReachTheStandardStreams) {
  // OUTSTD and OUTERR separate their arguments with a space, as `?` does: " two" then a space then
  // CHR(10) gives "one two \n".
  const CommandResult result = run_textvid(
      {"run", "--headless", "--dump", "none", "-"},
      "? \"one\"\nOUTSTD(\" two\", CHR(10))\nOUTERR(\"caf\" + CHR(130), 3, CHR(10))\n? \"four\"\n");
  EXPECT_EQ(result.status, 0);
  // The line feed ends the line; `?` starts the next, as its lines go.
  EXPECT_EQ(result.out, "one two \nfour\n");
  // CHR(130) reaches standard error as the UTF-8 é; the number 3 takes ten columns, right-aligned,
  // after the separating space, and another space comes before the line feed.
  EXPECT_EQ(result.err, "caf\u00e9          3 \n");
}

// `check` only loads: "? 1 / 0" would stop a run with an error, yet here the status is 0 with both
// streams empty.
TEST(Command, CheckLoadsWithoutRunning) {
  const CommandResult fine = run_textvid({"check", "-"}, "? 1 / 0\nSHOW(0, 0, \"x\", 7)\n");
  EXPECT_EQ(fine.status, 0);
  EXPECT_EQ(fine.out, "");
  EXPECT_EQ(fine.err, "");
  // A call no file defines fails only if reached: a warning, status 0.
  const CommandResult undefined =
      run_textvid({"check", "-"}, "IF .F.\n  SHOWX(0)\nENDIF\nShowX(1)\nShow_Y()\n");
  // SHOWX and ShowX name one function, so it is warned about once, in upper case.
  EXPECT_EQ(undefined.status, 0);
  EXPECT_EQ(undefined.err,
            "<stdin>: warning: no file defines SHOWX, which is called\n"
            "<stdin>: warning: no file defines SHOW_Y, which is called\n");
  const CommandResult bad = run_textvid({"check", "-"}, "SHOWX(0\n");
  // "SHOWX(0" is seven characters, so the missing ')' is reported at column 8, where the line
  // ends.
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "<stdin>:1:8: error: expected ')' after the arguments, found end of line\n");
}

// Every case must exit with status 2, print nothing on standard output and one line on standard
// error that starts with "textvid: ".
TEST(Command, WrongUsageExitsWith2) {
  const Args cases[] = {
      {},
      {"run"},
      {"launch", "x.prg"},
      {"run", "--dump", "bogus", "-"},
      {"run", "--mouse", "1,2", "-"},
      {"run", "--mouse", "1,2,70000", "-"},
      {"run", "--keys", "13,x", "-"},
      {"run", "--shift", "256", "-"},
      {"run", "--bogus", "-"},
      {"run", "--headless=yes", "-"},
      {"run", "/nonexistent/script.prg"},
      {"check", "--mode", "7", "-"},
      {"demo", "extra.prg"},
      {"run", "--trace", "/nonexistent/dir/trace", "-"},
      // One sign at most, before any radix prefix; the range is checked
      // before a negative number is formed.
      {"run", "--mode=--9223372036854775808", "-"},
      {"run", "--mode", "--3", "-"},
      {"run", "--mode=+3", "-"},
      {"run", "--keys=0x-5", "-"},
      {"run", "--keys=1,--2", "-"},
      {"run", "--mode=0x", "-"},
      {"run", "--max-steps=99999999999999999999", "-"},
      // A single dash starts an option, never a script's name.
      {"run", "-x"},
      {"run", "--headless", "-mode", "3", "-"},
  };
  for (const Args& arguments : cases) {
    // Each case gets a valid script on standard input, so a status of 2 comes from the arguments,
    // not from a missing script.
    const CommandResult result = run_textvid(arguments, "? 1\n");
    std::string shown;
    for (const std::string& argument : arguments) shown += argument + " ";
    EXPECT_EQ(result.status, 2) << shown;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("textvid: ")) << result.err;
    // Exactly one line feed: the message is a single line.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
  // The version line is the name followed by the TEXTVID_VERSION macro, with status 0.
  const CommandResult version = run_textvid({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "textvid " TEXTVID_VERSION "\n");
}

TEST(Command, HelpWhereverAsked) {
  // The text from `--help` is the reference. Every other way of asking must print it unchanged
  // with status 0, even with a command and options before the flag.
  const CommandResult help = run_textvid({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("live when standard input and output are both terminals"),
            std::string::npos);
  EXPECT_NE(help.out.find("demonstration quits\nwith Esc"), std::string::npos);
  const Args cases[] = {{"-h"},
                        {"help"},
                        {"run", "--help"},
                        {"demo", "-h"},
                        {"demo", "--help"},
                        {"run", "x.prg", "-h"},
                        {"check", "--help"},
                        {"run", "--mode", "7", "--help"}};
  for (const Args& arguments : cases) {
    const CommandResult result = run_textvid(arguments);
    // The first and last arguments are enough to tell these cases apart in a failure message.
    EXPECT_EQ(result.status, 0) << arguments[0] << " " << arguments.back();
    EXPECT_EQ(result.out, help.out);
    EXPECT_EQ(result.err, "");
  }
}

// Wrong types read as 0 or as no text; BOX() with no arguments is a one-cell
// box of NUL frame bytes, so it blanks 0,0 in attribute 0.
TEST(Command, ModuleFunctionsTakeWrongTypesQuietly) {
  // Row "1", column NIL and attribute .T. all read as 0, so "ab" is shown at 0,0 in attribute 0.
  // BOX() then blanks 0,0, leaving the 'b' at column 1 as 6200 in the hex dump.
  const CommandResult result = run_textvid(
      {"run", "--headless", "--dump", "hex", "-"},
      "SHOWFORMAT(0, 0, 5, 3, 31)\nSHOW(\"1\", NIL, \"ab\", .T.)\nSAVESCR(0, 0, 0, 0, 12)\n"
      "? MOUSEKEY(1, 2), BOX(), ALTKEY(5)\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(result.out.starts_with("         0 NIL          0\n2000 6200 201f 2007"))
      << result.out.substr(0, 40);
}

TEST(Command, Utf8AndCp437Sources) {
  // The same frame characters as the UTF-8 string below, written as raw code page 437 bytes; both
  // runs must dump the same cells.
  const std::string frame_bytes = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA ";
  const std::string show = "SHOW(0, 0, \"╔═╗║╝═╚║ \", 7)\n? ASC(\"é\"), \"╔\" == CHR(201)\n";
  const CommandResult utf8 = run_textvid({"run", "--headless", "--dump", "hex", "-"}, show);
  // In a UTF-8 source, é becomes byte 130 and "╔" compares equal to CHR(201). Each dumped cell is
  // a character byte followed by attribute 07.
  EXPECT_EQ(utf8.status, 0) << utf8.err;
  EXPECT_TRUE(
      utf8.out.starts_with("       130 .T.\nc907 cd07 bb07 ba07 bc07 cd07 c807 ba07 2007 2007"))
      << utf8.out.substr(0, 60);

  const std::string raw = "SHOW(0, 0, \"" + frame_bytes + "\", 7)\n? ASC(\"\x82\")\n";
  // With `--encoding cp437` the string bytes are taken as they are, so byte 82h yields the same
  // 130.
  const CommandResult cp437 =
      run_textvid({"run", "--headless", "--encoding", "cp437", "--dump", "hex", "-"}, raw);
  EXPECT_EQ(cp437.status, 0) << cp437.err;
  EXPECT_TRUE(cp437.out.starts_with("       130\nc907 cd07 bb07 ba07 bc07 cd07 c807 ba07 2007"));

  // `?` shows bytes as UTF-8: below 20h as they are, 7Fh and above as
  // glyphs; numbers in their width, a division's with SET DECIMALS' 2.
  const CommandResult numbers = run_textvid(
      {"run", "--headless", "--dump", "none", "-"},
      "? CHR(9) + CHR(127) + CHR(201) + CHR(176) + \"~\", 1.5, -0.25, 2/3, 10 * 3, -7 / 7\n");
  // 2/3 shows as 0.67 and -7/7 as -1.00 because a division takes two decimals, while 10 * 3 keeps
  // none. CHR(9) passes through as a tab and CHR(127) becomes ⌂.
  EXPECT_EQ(numbers.out,
            "\t⌂╔░~          1.5         -0.25          0.67         30         -1.00\n");
}

TEST(Command, DumpsShowTheDisplayedPage) {
  const std::string script = "SHOW(0, 0, \"Hi\", 31)\nSHOW(24, 79, \"!\", 7)\n";
  // With no `--dump` option the text dump is printed: 25 lines of 80 columns, with the "!" in the
  // last cell.
  const CommandResult text = run_textvid({"run", "--headless", "-"}, script);
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), 25);
  EXPECT_TRUE(text.out.starts_with("Hi" + std::string(78, ' ') + "\n"));
  EXPECT_TRUE(text.out.ends_with(std::string(79, ' ') + "!\n"));

  const CommandResult hex = run_textvid({"run", "--headless", "--dump", "hex", "-"}, script);
  // Each cell takes five characters, four hex digits and a separator: 25 × 80 × 5 = 10000.
  EXPECT_EQ(hex.out.size(), 25u * (80 * 5));
  EXPECT_TRUE(hex.out.starts_with("481f 691f 2007"));

  const CommandResult ansi = run_textvid({"run", "--headless", "--dump", "ansi", "-"}, script);
  // Attribute 31 (1Fh) comes out as bright white on blue, and the untouched cells' attribute 7 as
  // 37;40.
  EXPECT_TRUE(ansi.out.starts_with("\x1b[0;97;44mHi\x1b[0;37;40m ")) << ansi.out.substr(0, 30);

  // In mode 7 the page is at B000h and the monochrome looks apply.
  const CommandResult mono =
      run_textvid({"run", "--headless", "--mode", "7", "--dump", "ansi", "-"},
                  "SHOW(0, 0, \"U\", 1)\nSHOW(0, 1, \"R\", 112)\n");
  // In mode 7, attribute 1 adds underline (4) and attribute 112 (70h) becomes black on white.
  EXPECT_TRUE(mono.out.starts_with("\x1b[0;37;40;4mU\x1b[0;30;47mR")) << mono.out.substr(0, 30);
}

TEST(Command, TraceFileListsServiceCalls) {
  const std::string path = (std::filesystem::temp_directory_path() / "textvid-trace-test").string();
  // Removing the file first means `exists` proves the run created it; a script with no service
  // calls leaves it empty.
  std::filesystem::remove(path);
  EXPECT_EQ(run_textvid({"run", "--headless", "--trace", path, "-"}, "x := 1\n").status, 0);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(read_file(path), "");

  // `--trace -` sends the trace to standard error. The shift state 0x08 makes ALTKEY() print 1.
  const CommandResult traced = run_textvid(
      {"run", "--headless", "--dump", "none", "--trace", "-", "--shift", "0x08", "-"},
      "MOUSEFACE()\nSHOW(0, 0, \"x\", 7)\n? ALTKEY()\nFACESCROLL(0, 0, 24, 79, 31, 1)\n");
  EXPECT_EQ(traced.out, "         1\n");
  // `?` finds the page with the mode query, then leaves the cursor at
  // row 1, column 10 (function 02h).
  EXPECT_EQ(traced.err,
            "INT 33h AX=0000h\nINT 10h AX=0F00h\nINT 33h AX=0002h\nINT 33h AX=0001h\n"
            "INT 16h AX=0200h\nINT 10h AX=0F00h\nINT 10h AX=0200h BX=0000h CX=0000h DX=010Ah\n"
            "INT 33h AX=0002h\nINT 10h AX=0601h BX=1F00h CX=0000h DX=184Fh\n"
            "INT 33h AX=0001h\n");
  std::filesystem::remove(path);
}

TEST(Command, KeysAndMouseFromTheCommandLine) {
  const std::string script =
      "r := 0\nc := 0\n? INKEY(), INKEY(0), INKEY(1), INKEY()\n? MOUSEFACE(), MOUSEKEY(@r, @c), r, "
      "c\n";
  // The keys queue gives 13 then -1, and INKEY(1) and INKEY() then read 0 from the empty queue.
  // The pixel 639,199 is the far corner, so MOUSEKEY leaves r and c at 24 and 79, with buttons 3.
  const CommandResult mouse = run_textvid(
      {"run", "--headless", "--dump", "none", "--keys", "13,-1", "--mouse", "639,199,3", "-"},
      script);
  EXPECT_EQ(mouse.out,
            "        13         -1          0          0\n"
            "         1          3         24         79\n");
  // With `--no-mouse`, MOUSEFACE() returns 0 and MOUSEKEY leaves r and c at 0.
  const CommandResult none = run_textvid(
      {"run", "--headless", "--dump", "none", "--no-mouse", "--keys", "0,0", "-"}, script);
  EXPECT_EQ(none.out,
            "         0          0          0          0\n"
            "         0          0          0          0\n");
  // Keys take a sign and a hex prefix, in that order: -0x1b is -27. -32768 and 0x7FFF are the two
  // ends of the accepted range.
  const CommandResult extremes = run_textvid(
      {"run", "--headless", "--dump", "none", "--keys=-32768,0x7FFF,-0x1b,0", "-"}, script);
  EXPECT_EQ(extremes.out,
            "    -32768      32767        -27          0\n"
            "         1          0          0          0\n")
      << extremes.err;
}

TEST(Command, QuitEndsTheRunWithTheScreen) {
  const CommandResult result = run_textvid(
      {"run", "--headless", "-"}, "FOR i := 1 TO 3\n  ? i\n  IF i == 2\n    QUIT\n  ENDIF\nNEXT\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.out.starts_with("         1\n         2\n" + std::string(80, ' ') + "\n"))
      << result.out.substr(0, 40);
}

// File, Exit (Alt+F, three times Down, Enter) ends the demonstration: the
// keys after it change nothing.
TEST(Command, DemonstrationEndsByFileExit) {
  // 289 is Alt+F, 24 Down and 13 Enter, given as key codes to the headless demonstration.
  const auto screen = [](const std::string& keys) {
    return run_textvid({"demo", "--headless", "--dump", "hex", "--keys", keys});
  };
  const CommandResult exited = screen("289,24,24,24,13");
  EXPECT_EQ(exited.status, 0) << exited.err;
  EXPECT_EQ(screen("289,24,24,24,13,24,24,13").out, exited.out);
  // Without Alt+F the same Down and Enter keys do change the screen, so the equality above is not
  // because later keys are ignored in general.
  EXPECT_NE(screen("24,24,13").out, exited.out);  // the same keys do change the screen
}

TEST(Command, EveryExampleRunsToItsEnd) {
  int examples = 0;
  // Each .prg in the examples folder runs headless with key 27 queued. Other files there are
  // skipped.
  for (const auto& entry : std::filesystem::directory_iterator(TEXTVID_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".prg") continue;
    ++examples;
    const CommandResult result =
        run_textvid({"run", "--headless", "--dump", "none", "--keys", "27", entry.path().string()});
    EXPECT_EQ(result.status, 0) << entry.path() << ": " << result.err;
  }
  // More than one example must have been found, so an empty or wrong folder cannot pass.
  EXPECT_GT(examples, 1);
}

}  // namespace
}  // namespace textvid::testing
