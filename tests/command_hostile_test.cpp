// The command against hostile folders, streams and signals: links and
// pipes where `textvid test` reads and writes its expected files, closed
// and full standard output, an allocation that fails, and the signals that
// end a run or a test while it has files half written.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "run_textvid.hpp"

namespace textvid::testing {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using namespace std::chrono_literals;

// A script that runs for minutes when its step limit allows it (`endless`):
// each statement draws the whole screen.
const std::string busy = "DO WHILE .T.\n  BOX(0, 0, 24, 79, \"123456789\", 7)\nENDDO\n";
// One statement that draws the whole screen 2.5 billion times.
const std::string busy_statement =
    "AEVAL(ARRAY(50000), {|| AEVAL(ARRAY(50000), {|| BOX(0, 0, 24, 79, \"123456789\", 7)})})\n";
const std::string endless = "--max-steps=4611686018427387904";
const std::string hello = "SHOW(0, 0, \"Hello\", 7)\n? \"printed\"\n";

bool is_link(const fs::path& path) { return fs::is_symlink(fs::symlink_status(path)); }

// A child textvid started without a shell, so that a signal reaches it
// and nothing else; its standard streams go to files.
class Started {
 public:
  Started(const Args& arguments, const fs::path& folder, const std::string& tmpdir) {
    pid_ = ::fork();
    if (pid_ != 0) return;
    std::vector<char*> argv{const_cast<char*>(TEXTVID_BINARY)};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::setenv("TMPDIR", tmpdir.c_str(), 1);
    ::signal(SIGINT, SIG_DFL);
    if (::chdir(folder.c_str()) != 0 || !std::freopen("/dev/null", "r", stdin) ||
        !std::freopen("started.out", "w", stdout) || !std::freopen("started.err", "w", stderr))
      _exit(127);
    ::execv(argv[0], argv.data());
    _exit(127);
  }
  ~Started() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  void signal(int number) const { ::kill(pid_, number); }
  // The raw wait status, or -1 when it did not end within `limit`.
  int wait(std::chrono::seconds limit) {
    for (const auto end = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(5ms)) {
      int raw = 0;
      if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
        ended_ = true;
        return raw;
      }
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
};

// Waits until `ready` holds, at most 20 s.
bool eventually(const std::function<bool()>& ready) {
  for (int i = 0; i < 4000; ++i) {
    if (ready()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

// The processes whose command line mentions `text`.
int processes_naming(const std::string& text) {
  int found = 0;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string line = read_file((entry.path() / "cmdline").string());
    for (char& c : line) c = c == '\0' ? ' ' : c;
    if (line.find(text) != std::string::npos && line.find("textvid") != std::string::npos) ++found;
  }
  return found;
}

class Hostile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("textvid-hostile-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "app");
    fs::create_directories(folder_ / "tmp");
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path at(const std::string& name) const { return folder_ / name; }
  void put(const std::string& name, const std::string& bytes) const {
    write_file(at(name).string(), bytes);
  }
  std::string get(const std::string& name) const { return read_file(at(name).string()); }
  std::set<std::string> names(const std::string& sub) const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(at(sub))) found.insert(entry.path().filename());
    return found;
  }
  // `textvid ARGUMENTS` in the folder through sh, which sets up what
  // `prefix` says (a limit, TMPDIR), bounded in time: 124 is a hang.
  CommandResult shell(const Args& arguments, const std::string& prefix = "",
                      const std::string& output = "") const {
    std::string command = "cd " + shell_quoted(folder_.string()) + " && " + prefix +
                          " exec timeout -s KILL 30 " + shell_quoted(TEXTVID_BINARY);
    for (const std::string& argument : arguments) command += " " + shell_quoted(argument);
    std::string line = command;
    const std::string out = at("shell.out").string(), err = at("shell.err").string();
    line = "(" + command + ") <" + shell_quoted("/dev/null") + " >" +
           shell_quoted(output.empty() ? out : output) + " 2>" + shell_quoted(err);
    const int raw = std::system(line.c_str());
    CommandResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = read_file(out);
    result.err = read_file(err);
    fs::remove(out);
    fs::remove(err);
    return result;
  }
  CommandResult test(Args arguments, const std::string& prefix = "") const {
    arguments.insert(arguments.begin(), "test");
    return shell(arguments, "TMPDIR=" + shell_quoted(at("tmp").string()) + " " + prefix);
  }

  fs::path folder_;
};

TEST_F(Hostile, UpdateRefusesALinkWhereAnExpectedFileGoes) {
  for (const std::string extension : {".out", ".screen"}) {
    put("app/hello.prg", hello);
    fs::remove(at("app/hello" + extension));
    fs::create_symlink("hello.prg", at("app/hello" + extension));
    const CommandResult run = test({"--update", "app"});
    EXPECT_EQ(run.status, 1) << extension;
    EXPECT_NE(run.out.find("cannot write app/hello" + extension +
                           ": it is a symbolic link, which textvid test does not replace"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(get("app/hello.prg"), hello) << extension;
    EXPECT_TRUE(is_link(at("app/hello" + extension)));
    fs::remove(at("app/hello" + extension));
  }
}

TEST_F(Hostile, JUnitAndPicturesNeverReplaceAScript) {
  put("app/hello.prg", hello);
  ASSERT_EQ(test({"--update"}).status, 0);
  fs::create_symlink("app/hello.prg", at("link.xml"));
  for (const std::string junit : {"app/hello.prg", "link.xml"}) {
    const CommandResult run = test({"--junit", junit, "app"});
    EXPECT_EQ(run.status, 2) << junit;
    EXPECT_EQ(run.err,
              "textvid: --junit " + junit + " is a script under test (see textvid --help)\n");
    EXPECT_EQ(get("app/hello.prg"), hello) << junit;
  }
  // A differing screen's picture, where a link onto the script lies.
  put("app/hello.prg", "SHOW(0, 0, \"Bye\", 7)\n? \"printed\"\n");
  fs::create_directories(at("pictures"));
  fs::create_symlink("../app/hello.prg", at("pictures/hello.png"));
  const CommandResult run = test({"--png-diff", "pictures", "app"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("  no picture: cannot write pictures/hello.png: it is a symbolic link"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(get("app/hello.prg"), "SHOW(0, 0, \"Bye\", 7)\n? \"printed\"\n");
}

TEST_F(Hostile, APipeOrDeviceAsAnExpectedFileIsAFailureNotAWait) {
  put("app/hello.prg", hello);
  ASSERT_EQ(::mkfifo(at("app/hello.screen").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", at("app/hello.out"));
  for (const bool update : {false, true}) {
    const CommandResult run = test(update ? Args{"--update"} : Args{});
    EXPECT_EQ(run.status, 1) << update;
    EXPECT_NE(run.out.find("hello.screen is not a regular file"), std::string::npos) << run.out;
    EXPECT_TRUE(names("tmp").empty());
  }
}

TEST_F(Hostile, JUnitReplacesWhatXmlCannotHold) {
  put("app/a\xEF\xBF\xBF\xEF\xBF\xBE.prg", "? 1\n");
  ASSERT_EQ(test({"--junit", "results.xml"}).status, 1);
  const std::string xml = get("results.xml");
  EXPECT_NE(xml.find("name=\"a\xEF\xBF\xBD\xEF\xBF\xBD.prg\""), std::string::npos) << xml;
  EXPECT_EQ(xml.find("\xEF\xBF\xBF"), std::string::npos);
  EXPECT_EQ(xml.find("\xEF\xBF\xBE"), std::string::npos);
}

TEST_F(Hostile, AStandardOutputThatTakesNothingIsExitTwo) {
  put("app/hello.prg", hello);
  ASSERT_EQ(test({"--update"}).status, 0);
  put("flood.prg", "FOR i := 1 TO 100000\n  ? \"a line of output\", i\nNEXT\n");
  const struct {
    Args arguments;
    std::string output;  // standard output: a file, or "pipe" for one closed at once
    std::string error;
  } cases[] = {
      {{"test", "app"}, "/dev/full", "textvid: cannot write standard output: No space left"},
      {{"run", "--headless", "flood.prg"},
       "pipe",
       "textvid: cannot write standard output: Broken pipe"},
  };
  for (const auto& c : cases) {
    CommandResult run;
    if (c.output == "pipe") {
      std::string command =
          "cd " + shell_quoted(folder_.string()) + " && { " + shell_quoted(TEXTVID_BINARY);
      for (const std::string& argument : c.arguments) command += " " + shell_quoted(argument);
      command += " 2>err; echo $? >status; } | true";
      ASSERT_EQ(std::system(command.c_str()), 0);
      run.status = std::stoi(get("status"));
      run.err = get("err");
    } else {
      run = shell(c.arguments, "TMPDIR=" + shell_quoted(at("tmp").string()), c.output);
    }
    EXPECT_EQ(run.status, 2) << c.error;
    EXPECT_TRUE(run.err.starts_with(c.error)) << run.err;
  }
}

TEST_F(Hostile, RecordingsAreBoundedAndNeverShareAFile) {
  put("loop.prg",
      "i := 0\nDO WHILE .T.\n  i := i + 1\n  SHOW(0, 0, STR(i), 7)\n  INKEY()\nENDDO\n");
  const CommandResult bounded =
      shell({"run", "--headless", "--record", "r.cast", "--max-record-size", "2K", "loop.prg"});
  EXPECT_EQ(bounded.status, 2);
  EXPECT_EQ(bounded.err,
            "textvid: the recording to r.cast would pass 2048 bytes, the limit --max-record-size "
            "sets\n");
  EXPECT_EQ(names("."), (std::set<std::string>{"app", "loop.prg", "tmp"}));

  const struct {
    Args arguments;
    std::string error;
  } cases[] = {
      {{"--record", "same", "--output", "same"}, "--record and --output name the same file"},
      {{"--record", "same", "--trace", "./same"}, "--record and --trace name the same file"},
      {{"--max-record-size", "-1"},
       "--max-record-size takes a number from 0 to 4611686018427387904"},
  };
  put("same", "kept");
  for (const auto& c : cases) {
    Args arguments = {"run", "--headless"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.push_back("loop.prg");
    const CommandResult run = shell(arguments);
    EXPECT_EQ(run.status, 2) << c.error;
    EXPECT_TRUE(run.err.starts_with("textvid: " + c.error)) << run.err;
    EXPECT_EQ(get("same"), "kept");
  }
}

TEST_F(Hostile, ArgsLinesLowerLimitsButNeverRaiseThem) {
  const struct {
    Args given;  // bounds on the command line of test
    std::string args;
    std::string error;  // empty: accepted
  } cases[] = {
      {{}, "--max-memory 1024G", "--max-memory 1024G is above the 268435456 a test allows"},
      {{}, "--max-steps=10000001", "--max-steps=10000001 is above the 10000000 a test allows"},
      {{}, "--max-trace-size 65M", "--max-trace-size 65M is above the 67108864 a test allows"},
      {{}, "--max-script-size 17M", "--max-script-size 17M is above the 16777216 a test allows"},
      {{"--max-steps", "1000"},
       "--max-steps 1001",
       "--max-steps 1001 is above the 1000 a test allows"},
      {{}, "--max-memory 2M --max-steps 10000000", ""},
      {{"--max-memory=512M"}, "--max-memory 300M", ""},
  };
  for (const auto& c : cases) {
    put("app/limits.prg", "* args: " + c.args + "\nSHOW(0, 0, \"x\", 7)\n");
    Args arguments = c.given;
    arguments.push_back("--update");
    const CommandResult run = test(arguments);
    if (c.error.empty()) {
      EXPECT_EQ(run.status, 0) << c.args << run.out;
    } else {
      EXPECT_EQ(run.status, 1) << c.args;
      EXPECT_EQ(run.out, "FAIL app/limits.prg\n  app/limits.prg:1: args: " + c.error +
                             "\n0 passed, 1 failed\n");
    }
  }
  // The command line's bound reaches the run itself, work inside one
  // statement included, whatever the args line asked for.
  for (const std::string& script : {std::string("DO WHILE .T.\nENDDO\n"), busy_statement}) {
    put("app/limits.prg", script);
    const CommandResult run = test({"--max-steps", "50"});
    EXPECT_NE(run.out.find("step limit of 50 statements reached"), std::string::npos) << run.out;
    put("app/limits.prg", "* args: --max-steps 40\n" + script);
    EXPECT_NE(test({"--max-steps", "50"}).out.find("step limit of 40 statements reached"),
              std::string::npos);
  }
}

TEST_F(Hostile, ATestRunsOutputIsBounded) {
  // 100 MB of `?` lines unless stopped; no .out, so nothing compares them.
  put("app/flood.prg",
      "* args: --max-steps 10000000\nDO WHILE .T.\n  ? REPLICATE(\"x\", 1000)\nENDDO\n");
  const CommandResult run = test({});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("    textvid: cannot write standard output: File too large\n    (a run "
                         "under textvid test writes at most 16777216 bytes to a file)\n"),
            std::string::npos)
      << run.out;
}

TEST_F(Hostile, FileSystemErrorsAreExitTwoNamingThePath) {
  put("app/hello.prg", hello);
  fs::create_symlink("loop.prg", at("app/loop.prg"));
  CommandResult run = test({"app"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("app/loop.prg"), std::string::npos) << run.err;
  fs::remove(at("app/loop.prg"));

  run = shell({"test", "app"}, "TMPDIR=/nonexistent/tmp");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("/nonexistent/tmp"), std::string::npos) << run.err;
}

TEST_F(Hostile, AllocationFailureIsAPositionedError) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-sanitized build reserves more address space than any limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "an address-sanitized build reserves more address space than any limit";
#endif
#endif
  put("big.prg", "a := {}\nDO WHILE .T.\n  AADD(a, REPLICATE(\"x\", 60000))\nENDDO\n");
  const CommandResult run =
      shell({"run", "--headless", "--max-memory", "1G", "big.prg"}, "ulimit -v 300000 &&");
  EXPECT_EQ(run.status, 1) << run.err;
  // At a statement of the loop: where the shortage is seen, within a few
  // hundred statements of the allocation that failed.
  EXPECT_TRUE(run.err.starts_with("big.prg:")) << run.err;
  EXPECT_TRUE(run.err.ends_with(": error: out of memory\n")) << run.err;
}

TEST_F(Hostile, EndingSignalsRemoveAHeadlessRunsTemporaryFiles) {
  put("busy.prg", busy);
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
    Started run({"run", "--headless", endless, "--output", "o.txt", "--trace", "t.txt", "--record",
                 "r.cast", "busy.prg"},
                folder_, at("tmp").string());
    // Three hidden files: the dump's, the trace's and the recording's.
    ASSERT_TRUE(eventually([&] { return names(".").size() == 8; })) << number;
    run.signal(number);
    const int raw = run.wait(10s);
    ASSERT_TRUE(WIFSIGNALED(raw)) << number << " " << raw;
    EXPECT_EQ(WTERMSIG(raw), number);
    EXPECT_EQ(names("."),
              (std::set<std::string>{"app", "busy.prg", "started.err", "started.out", "tmp"}))
        << number;
  }
}

TEST_F(Hostile, AnEndedTestEndsItsRunsAndRemovesItsFolder) {
  // Names no other test's runs have, to find these runs among the processes.
  const std::string one = "app/busy" + std::to_string(::getpid()) + ".prg";
  const std::string two = "app/also" + std::to_string(::getpid()) + ".prg";
  put(one, busy);
  put(two, busy);
  for (const int number : {SIGINT, SIGTERM}) {
    Started run({"test", endless, "--jobs", "2", "app"}, folder_, at("tmp").string());
    ASSERT_TRUE(eventually([&] { return processes_naming(two) == 1; })) << number;
    run.signal(number);
    const int raw = run.wait(10s);
    ASSERT_TRUE(WIFSIGNALED(raw)) << number << " " << raw;
    EXPECT_EQ(WTERMSIG(raw), number);
    EXPECT_EQ(processes_naming(one), 0);
    EXPECT_EQ(processes_naming(two), 0);
    EXPECT_TRUE(names("tmp").empty());
  }
}

TEST_F(Hostile, ASigintEndsOneLongStatementAndItsTemporaryFiles) {
  put("busy.prg", busy_statement);
  Started run({"run", "--headless", endless, "--output", "o.txt", "busy.prg"}, folder_,
              at("tmp").string());
  // The dump's hidden file is there once the run started.
  ASSERT_TRUE(eventually([&] { return names(".").size() == 6; }));
  run.signal(SIGINT);
  const int raw = run.wait(10s);
  ASSERT_TRUE(WIFSIGNALED(raw)) << raw;
  EXPECT_EQ(WTERMSIG(raw), SIGINT);
  EXPECT_EQ(names("."),
            (std::set<std::string>{"app", "busy.prg", "started.err", "started.out", "tmp"}));
}

// The step limit bounds a run's work, not only its statements: work inside
// one statement (codeblocks a native calls), the module's cells, bytes a
// string function makes, elements a sort moves. Each of these ran for
// hours within its limit when only statements counted; the harness's
// timeout (status 137) is the safety net, never a measure.
TEST_F(Hostile, TheStepLimitBoundsWorkAsWellAsStatements) {
  std::string forty_boxes = "BOX(0, 0, 24, 79, \"123456789\", 7)";
  for (int i = 1; i < 40; ++i) forty_boxes += ", BOX(0, 0, 24, 79, \"123456789\", 7)";
  const struct {
    std::string script;
    std::string limit;
    std::string error;
  } cases[] = {
      {busy_statement, "10", "busy.prg:1:"},
      {"DO WHILE .T.\n  x := {" + forty_boxes + "}\nENDDO\n", "10000000", "busy.prg:2:"},
      {"a := ARRAY(65535)\nDO WHILE .T.\n  ASORT(a)\nENDDO\n", "1000000", "busy.prg:3:3"},
      // The heap's bytes are checked at the next statement, which may be the loop's.
      {"DO WHILE .T.\n  s := REPLICATE(\"x\", 65000)\nENDDO\n", "1000000", "busy.prg:"},
      // Gigabytes of `?` lines within the limit when only statements counted.
      {"s := REPLICATE(\"x\", 60000)\nDO WHILE .T.\n  ? s, s, s, s\nENDDO\n", "1000000",
       "busy.prg:3:3"},
  };
  for (const auto& c : cases) {
    put("busy.prg", c.script);
    const CommandResult run =
        shell({"run", "--headless", "--dump", "none", "--max-steps", c.limit, "busy.prg"}, "",
              "/dev/null");
    EXPECT_EQ(run.status, 1) << c.script;
    EXPECT_TRUE(run.err.starts_with(c.error)) << run.err;
    EXPECT_NE(run.err.find(": error: step limit of " + c.limit + " statements reached\n"),
              std::string::npos)
        << run.err;
  }
}

TEST_F(Hostile, ADeepArrayChainIsFreedWithoutACrash) {
  put("deep.prg",
      "a := {}\nFOR i := 1 TO 200000\n  a := {a}\nNEXT\n? \"built\"\na := NIL\n? \"freed\"\n");
  const CommandResult run = shell({"run", "--headless", "--dump", "none", "deep.prg"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "built\nfreed\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(Hostile, TemporariesHeldAcrossRecursionMeetTheMemoryLimit) {
  // Each call holds a string one byte longer than its caller's, passed as
  // a temporary: a megabyte is gone long before the calls nest 1000 deep.
  put("deep.prg", "? R(REPLICATE(\"x\", 4000))\nFUNCTION R(s)\nRETURN R(s + \"y\")\n");
  const CommandResult run =
      shell({"run", "--headless", "--dump", "none", "--max-memory", "1M", "deep.prg"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(run.err.starts_with("deep.prg:3:")) << run.err;
  EXPECT_NE(run.err.find(": error: out of memory: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(" bytes more would pass the run's budget of 1 MiB\n"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("  called from deep.prg:1:3 in DEEP\n"), std::string::npos) << run.err;
}

// Script calls take no room on the process's stack, so any stack it is
// given runs them; a native that calls back into script code does, and
// its depth is bounded by the stack there is: an error at the call, not a
// crash, down to a quarter of a megabyte.
TEST_F(Hostile, AnyStackSizeRunsCallsAndBoundsCallsBack) {
  put("calls.prg", "? Down(500)\nFUNCTION Down(n)\nRETURN IIF(n == 0, \"bottom\", Down(n - 1))\n");
  put("back.prg", "? R(1)\nFUNCTION R(n)\nAEVAL({1}, {|| R(n + 1)})\nRETURN n\n");
  for (const char* kib : {"8192", "1024", "256"}) {
    const std::string stack = std::string("ulimit -s ") + kib + " &&";
    CommandResult run = shell({"run", "--headless", "--dump", "none", "calls.prg"}, stack);
    EXPECT_EQ(run.status, 0) << kib << " KiB: " << run.err;
    EXPECT_EQ(run.out, "bottom\n") << kib << " KiB";
    run = shell({"run", "--headless", "--dump", "none", "back.prg"}, stack);
    EXPECT_EQ(run.status, 1) << kib << " KiB: " << run.err;
    EXPECT_TRUE(run.err.starts_with(
        "back.prg:3:1: error: native calls back into script code nested deeper than "))
        << kib << " KiB: " << run.err;
  }
}

}  // namespace
}  // namespace textvid::testing
