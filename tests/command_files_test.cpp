// The files and streams of the textvid command, as a user meets them:
// scripts that cannot be read, files a run must not overwrite, output
// replaced only by a complete run, writes that fail, and the bounds that
// end a headless run that would not end.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "run_textvid.hpp"

namespace textvid::testing {
namespace {

using Args = std::vector<std::string>;
namespace fs = std::filesystem;

class CommandFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("textvid-files-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  std::string put(const std::string& name, const std::string& bytes) const {
    write_file(path(name), bytes);
    return path(name);
  }
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_)) found.insert(entry.path().filename());
    return found;
  }

  fs::path folder_;
};

// A usage or file problem: status 2, one line on standard error, nothing else.
void expect_refused(const CommandResult& result, const std::string& error,
                    const std::string& what) {
  EXPECT_EQ(result.status, 2) << what;
  EXPECT_EQ(result.err, "textvid: " + error + "\n") << what;
  EXPECT_EQ(result.out, "") << what;
}

// A program of several files: named one by one, as a folder's .prg files
// in name order, or listed in an @FILE as the original compiler's .clp
// script lists them; the first is the main file, and the words after
// `--` are its start procedure's parameters.
TEST_F(CommandFiles, SeveralFilesAFolderOrAListMakeOneProgram) {
  const std::string main = put("main.prg", "PROCEDURE Main(a, b)\n? Lib(), PCOUNT(), a, b\n");
  const std::string lib = put("lib.prg", "FUNCTION Lib\nRETURN \"lib\"\n");
  fs::create_directories(folder_ / "app" / "sub");
  put("app/b_lib.PRG", "FUNCTION Lib\nRETURN \"folder\"\n");
  put("app/a_main.prg", "? Lib()\n");
  put("app/notes.txt", "not a program\n");
  put("app/sub/c.prg", "this is never read (\n");
  // Relative to the list's folder, .prg added, comments and blanks skipped,
  // a nested list, a file named twice loaded once.
  put("app/sub/program.clp", "* the program\r\n ../../main \r\n\n; a comment\n@more.clp\n");
  put("app/sub/more.clp", "../../lib.prg\n../../main.prg\n");
  const std::string list = "@" + path("app/sub/program.clp");

  const struct {
    Args operands;
    std::string out;
  } cases[] = {
      {{main, lib}, "lib          0 NIL NIL\n"},
      {{main, lib, "--", "one", "two words"}, "lib          2 one two words\n"},
      {{main, lib, "--", "--dump", "-x"}, "lib          2 --dump -x\n"},
      {{path("app")}, "folder\n"},
      {{list, "--", "w"}, "lib          1 w NIL\n"},
  };
  for (const auto& c : cases) {
    Args arguments = {"run", "--headless", "--dump", "none"};
    arguments.insert(arguments.end(), c.operands.begin(), c.operands.end());
    const CommandResult result = run_textvid(arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out) << c.operands.front();
    EXPECT_EQ(result.err, "");
  }
  // check takes the same forms, and warns only of what no file defines.
  const CommandResult alone = run_textvid({"check", main});
  EXPECT_EQ(alone.status, 0);
  EXPECT_EQ(alone.err, main + ": warning: no file defines LIB, which is called\n");
  const CommandResult both = run_textvid({"check", list});
  EXPECT_EQ(both.status, 0);
  EXPECT_EQ(both.err, "");
}

TEST_F(CommandFiles, ListsAndFoldersThatCannotBeReadAreRefused) {
  put("self.clp", "@self.clp\n");
  put("missing.clp", "there\n");
  std::string many;
  for (int i = 0; i <= 2000; ++i) many += "m" + std::to_string(i) + "\n";
  put("many.clp", many);
  put("huge.clp", std::string(256 * 1024 + 1, '\n'));
  const struct {
    Args arguments;
    std::string error;
  } cases[] = {
      {{"run", "@" + path("none.clp")},
       "cannot read " + path("none.clp") + ": No such file or directory"},
      {{"check", "@" + path("missing.clp")},
       "cannot read " + path("there.prg") + ": No such file or directory"},
      {{"run", "@" + path("self.clp")}, "@" + path("self.clp") + ": lists nested more than 8 deep"},
      {{"run", "@" + path("many.clp")}, path("m2000.prg") + ": more than 2000 files to load"},
      {{"run", "@" + path("huge.clp")}, path("huge.clp") + ": a list longer than 262144 bytes"},
      {{"run", "@"}, "@ needs a FILE listing the files to load"},
  };
  for (const auto& c : cases) {
    expect_refused(run_textvid(c.arguments), c.error, c.arguments.back());
  }
}

TEST_F(CommandFiles, ScriptsThatCannotBeReadAreRefused) {
  const std::string nine = put("nine.prg", "? 123456\n");
  const std::string empty = (folder_ / "empty").string();
  fs::create_directory(empty);
  const struct {
    Args arguments;
    std::string input;
    std::string error;
  } cases[] = {
      {{"run", empty}, "", empty + ": a folder with no .prg file"},
      {{"run", "/proc/self/mem"}, "", "cannot read /proc/self/mem: Input/output error"},
      {{"run", "--max-script-size", "8", nine},
       "",
       nine + " is longer than 8 bytes, the limit --max-script-size sets"},
      // An endless stream stops at the default limit.
      {{"run", "/dev/zero"},
       "",
       "/dev/zero is longer than 16777216 bytes, the limit --max-script-size sets"},
      {{"check", "--max-script-size=1K", "-"},
       std::string(1025, '\n'),
       "standard input is longer than 1024 bytes, the limit --max-script-size sets"},
  };
  for (const auto& c : cases) {
    expect_refused(run_textvid(c.arguments, c.input), c.error, c.arguments.back());
  }
  const CommandResult exact =
      run_textvid({"run", "--headless", "--dump", "none", "--max-script-size", "9", nine});
  EXPECT_EQ(exact.status, 0) << exact.err;
  EXPECT_EQ(exact.out, "    123456\n");
}

TEST_F(CommandFiles, AScriptNamedLikeAnOptionRunsByItsPath) {
  put("-x", "? \"dash\"\n");
  const CommandResult result =
      run_textvid({"run", "--headless", "--dump", "none", "./-x"}, "", folder_);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "dash\n");
}

TEST_F(CommandFiles, FilesTheRunWritesMustNotBeTheScript) {
  const std::string script = put("s.prg", "? 1\n");
  ASSERT_EQ(::symlink(script.c_str(), path("link.prg").c_str()), 0);
  ASSERT_EQ(::link(script.c_str(), path("hard.prg").c_str()), 0);
  const struct {
    Args options;
    std::string error;
  } cases[] = {
      {{"--output", script}, "--output " + script + " is the script"},
      {{"--trace", script}, "--trace " + script + " is the script"},
      {{"--output", path("link.prg")}, "--output " + path("link.prg") + " is the script"},
      {{"--trace", path("hard.prg")}, "--trace " + path("hard.prg") + " is the script"},
      {{"--output", path("o"), "--trace", path("o")}, "--output and --trace name the same file"},
      {{"--printer", script}, "--printer " + script + " is the script"},
      {{"--printer", path("o"), "--output", path("o")},
       "--printer and --output name the same file"},
  };
  for (const auto& c : cases) {
    Args arguments = {"run", "--headless"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(script);
    expect_refused(run_textvid(arguments), c.error + " (see textvid --help)", c.error);
    EXPECT_EQ(read_file(script), "? 1\n");
  }
  EXPECT_EQ(names(), (std::set<std::string>{"s.prg", "link.prg", "hard.prg"}));
}

TEST_F(CommandFiles, OutputAndTraceAreReplacedOnlyByACompleteRun) {
  const std::string output = put("out.txt", "old dump"), trace = put("trace.txt", "old trace");
  ASSERT_EQ(::chmod(output.c_str(), 0640), 0);
  const Args files = {"run", "--headless", "--output", output, "--trace", trace, "-"};

  // The script does not load: neither file is touched.
  EXPECT_EQ(run_textvid(files, "MOUSEFACE()\nx :=\n").status, 1);
  EXPECT_EQ(read_file(output), "old dump");
  EXPECT_EQ(read_file(trace), "old trace");

  // The dump cannot be written: the trace stays as it was too.
  const CommandResult unwritable =
      run_textvid({"run", "--headless", "--output", "/nonexistent/out", "--trace", trace, "-"},
                  "MOUSEFACE()\n");
  expect_refused(unwritable, "cannot write /nonexistent/out: No such file or directory",
                 "no folder");
  EXPECT_EQ(read_file(trace), "old trace");

  // A run that stops at an error has no dump; its trace shows the calls up to the error.
  EXPECT_EQ(run_textvid(files, "MOUSEFACE()\n? 1 / \"a\"\n").status, 1);
  EXPECT_EQ(read_file(output), "old dump");
  EXPECT_EQ(read_file(trace), "INT 33h AX=0000h\n");

  const CommandResult done = run_textvid(files, "MOUSEFACE()\nSHOW(0, 0, \"new\", 7)\n");
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_TRUE(read_file(output).starts_with("new  ")) << read_file(output).substr(0, 10);
  EXPECT_EQ(read_file(trace),
            "INT 33h AX=0000h\nINT 10h AX=0F00h\nINT 33h AX=0002h\nINT 33h AX=0001h\n");
  struct stat status {};
  ASSERT_EQ(::stat(output.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  EXPECT_EQ(names(), (std::set<std::string>{"out.txt", "trace.txt"})) << "temporary files left";
}

TEST_F(CommandFiles, FailedWritesAreErrors) {
  const std::string full = "cannot write /dev/full: No space left on device";
  expect_refused(run_textvid({"run", "--headless", "--output", "/dev/full", "-"}, "x := 1\n"), full,
                 "dump");
  expect_refused(run_textvid({"run", "--headless", "--dump", "none", "--trace", "/dev/full", "-"},
                             "MOUSEFACE()\n"),
                 full, "trace");
  const std::string stdout_full = "cannot write standard output: No space left on device";
  for (const std::string script : {"? 1\n", "FOR i := 1 TO 1000\n  ? SPACE(100)\nNEXT\n"}) {
    for (const std::string dump : {"text", "none"}) {
      const CommandResult result =
          run_textvid({"run", "--headless", "--dump", dump, "-"}, script, "", "/dev/full");
      expect_refused(result, stdout_full, dump + ": " + script);
    }
  }
}

TEST_F(CommandFiles, ADashIsStandardOutput) {
  const CommandResult result =
      run_textvid({"run", "--headless", "--output", "-", "-"}, "SHOW(0, 0, \"out\", 7)\n", folder_);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(result.out.starts_with("out  "));
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 25);
  EXPECT_TRUE(names().empty());
}

// What the program prints reaches --printer as its bytes: `?` while SET
// PRINTER is on, @ ... SAY through the head's moves while the device is
// the printer, EJECT's form feed; PROW() and PCOL() follow them.
TEST_F(CommandFiles, PrinterOutputGoesToItsFile) {
  const std::string script = put("p.prg",
                                 "SET PRINTER ON\n"
                                 "? \"both\"\n"
                                 "SET CONSOLE OFF\n"
                                 "?? \"+printer\"\n"
                                 "SET CONSOLE ON\n"
                                 "SET PRINTER OFF\n"
                                 "? \"screen\"\n"
                                 "SET DEVICE TO PRINTER\n"
                                 "@ 3, 2 SAY \"at 3,2\"\n"
                                 "@ 3, 10 SAY 42\n"
                                 "@ 1, 0 SAY \"page 2\"\n"
                                 "SET DEVICE TO SCREEN\n"
                                 "? PROW(), PCOL()\n"
                                 "EJECT\n"
                                 "? PROW(), PCOL()\n");
  const CommandResult result =
      run_textvid({"run", "--headless", "--dump", "text", "--printer", path("printed"), script});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(read_file(path("printed")),
            "\r\nboth+printer\r\n\r\n  at 3,2          42\f\r\npage 2\f");
  // The output stream has every `?` line; the screen, after it, only what
  // went to the console.
  const std::string stream = "both+printer\nscreen\n         1          6\n         0          0\n";
  const std::string screen = std::string(80, ' ') + "\n" + "both" + std::string(76, ' ') + "\n" +
                             "screen" + std::string(74, ' ') + "\n" + "         1          6" +
                             std::string(59, ' ') + "\n";
  EXPECT_EQ(result.out.substr(0, stream.size() + screen.size()), stream + screen);
}

// A program that prints on and on ends at the printer file's bound, with
// the reason; the file stays as it was.
TEST_F(CommandFiles, ThePrinterFileIsBounded) {
  const std::string script = put("p.prg",
                                 "SET CONSOLE OFF\nSET PRINTER ON\n"
                                 "FOR i := 1 TO 1200\n  ? REPLICATE(\"x\", 60000)\nNEXT\n");
  const std::string printed = put("printed", "before");
  const CommandResult result = run_textvid(
      // Steps enough for the 72 MB it would print.
      {"run", "--headless", "--dump", "none", "--max-steps", "100000000", "--printer", printed,
       script},
      "", "", "/dev/null");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "textvid: the printer file " + printed + " would pass 67108864 bytes\n");
  EXPECT_EQ(read_file(printed), "before");
}

TEST_F(CommandFiles, TheTraceIsBounded) {
  const std::string trace = path("trace.txt");
  // MOUSEFACE() writes one line of 17 bytes.
  EXPECT_EQ(run_textvid({"run", "--headless", "--trace", trace, "--max-trace-size", "17", "-"},
                        "MOUSEFACE()\n")
                .status,
            0);
  EXPECT_EQ(read_file(trace), "INT 33h AX=0000h\n");
  fs::remove(trace);
  expect_refused(run_textvid({"run", "--headless", "--trace", trace, "--max-trace-size", "16", "-"},
                             "MOUSEFACE()\n"),
                 "the trace to " + trace + " would pass 16 bytes, the limit --max-trace-size sets",
                 "one byte short");
  // The limit falls on the call that shows the pointer again after a box
  // (a guard's destructor in the module): the run still ends cleanly.
  expect_refused(run_textvid({"run", "--headless", "--trace", trace, "--max-trace-size", "88", "-"},
                             "MOUSEFACE()\nBOX(0, 0, \"\")\nBOX(0, 0, \"\")\n"),
                 "the trace to " + trace + " would pass 88 bytes, the limit --max-trace-size sets",
                 "inside a box");
  // A box over the whole 16-bit range with the pointer shown traces two
  // lines for each of its 65,536 rows.
  expect_refused(
      run_textvid({"run", "--headless", "--trace", trace, "--max-trace-size", "1M", "-"},
                  "MOUSEFACE()\nBOX(-32768, 0, 32767, 0, \"\")\n"),
      "the trace to " + trace + " would pass 1048576 bytes, the limit --max-trace-size sets",
      "box");
  EXPECT_TRUE(names().empty());
}

TEST(Command, HeadlessRunsEnd) {
  const struct {
    std::string script;
    Args options;
    std::string error;  // after "<stdin>:"
  } cases[] = {
      {"? INKEY(0)\n", {}, "1:3: error: INKEY(0) waits for a key, and no --keys are left"},
      {"DO WHILE INKEY(0) == 0\nENDDO\n",
       {"--keys", "0,0"},
       "1:10: error: INKEY(0) waits for a key, and no --keys are left"},
      // No step limit given: a headless run still has one.
      {"DO WHILE .T.\nENDDO\n", {}, "1:1: error: step limit of 10000000 statements reached"},
  };
  for (const auto& c : cases) {
    Args arguments = {"run", "--headless", "--dump", "none"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("-");
    const CommandResult result = run_textvid(arguments, c.script);
    EXPECT_EQ(result.status, 1) << c.script;
    EXPECT_EQ(result.err, "<stdin>:" + c.error + "\n") << c.script;
  }
  // A wait for a number of seconds answers 0 at once: a real wait would
  // outlast the test's time limit.
  const CommandResult waited =
      run_textvid({"run", "--headless", "--dump", "none", "--keys", "5", "-"},
                  "? INKEY(86400), INKEY(86400), INKEY()\n");
  EXPECT_EQ(waited.status, 0) << waited.err;
  EXPECT_EQ(waited.out, "         5          0          0\n");
}

}  // namespace
}  // namespace textvid::testing
