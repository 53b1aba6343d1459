// Recordings (--record FILE.cast) as a person meets them: played back with
// asciinema into a terminal (tmux), the last frame is the run's final
// screen; a headless recording is the same file on every run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <thread>

#include "run_textvid.hpp"

namespace textvid::testing {
namespace {

namespace fs = std::filesystem;

// Standard output of `command` run by sh.
std::string shell(const std::string& command) {
  std::string text;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  std::array<char, 4096> buffer;
  for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    text.append(buffer.data(), got);
  ::pclose(pipe);
  return text;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// An 80x25 tmux pane on a server of its own; its command signals `done`
// (tmux wait-for) when it has finished.
class Pane {
 public:
  // A server of its own each time: one being killed may still hold its socket.
  Pane(const fs::path& folder, const std::string& command)
      : tmux_("tmux -S " + shell_quoted((folder / ("socket-" + std::to_string(panes++))).string()) +
              " -f /dev/null ") {
    shell(tmux_ + "new-session -d -x 80 -y 25 " +
          shell_quoted("cd " + shell_quoted(folder.string()) +
                       " && export TERM=tmux-256color LANG=C.UTF-8; " + command +
                       "; tmux wait-for -S done; exec sleep 600"));
  }
  ~Pane() { shell(tmux_ + "kill-server 2>/dev/null"); }

  std::string tmux(const std::string& arguments) { return shell(tmux_ + arguments); }
  void wait_until_done() { tmux("wait-for done"); }
  std::vector<std::string> lines() { return lines_of(tmux("capture-pane -p")); }
  // The cells with their colours, as tmux writes them.
  std::string cells() { return tmux("capture-pane -p -e"); }

  bool wait_for_text(const std::string& text) {
    for (int tries = 0; tries < 200; ++tries) {
      if (tmux("capture-pane -p").find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  static inline int panes = 0;
  std::string tmux_;
};

class Recording : public ::testing::Test {
 protected:
  void SetUp() override {
    if (shell("command -v tmux >/dev/null && command -v asciinema >/dev/null && echo found") !=
        "found\n") {
      GTEST_SKIP() << "tmux and asciinema are needed (.ci/run installs them)";
    }
    folder_ = fs::path(::testing::TempDir()) /
              ("textvid-recording-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  // What `asciinema cat` leaves on an 80x25 terminal: the lines, or the
  // cells with their colours.
  std::vector<std::string> played_back(const std::string& cast) {
    return shown("asciinema cat " + shell_quoted(cast)).lines();
  }
  std::string played_back_cells(const std::string& cast) {
    return shown("asciinema cat " + shell_quoted(cast)).cells();
  }
  // An ANSI dump put on the terminal as it is, without its last line end.
  std::string printed_cells(const std::string& dump) {
    return shown("printf %s \"$(cat " + shell_quoted(dump) + ")\"").cells();
  }

  class Shown {
   public:
    Shown(const fs::path& folder, const std::string& command) : pane_(folder, command) {
      pane_.wait_until_done();
    }
    std::vector<std::string> lines() { return pane_.lines(); }
    std::string cells() { return pane_.cells(); }
    bool cursor_shown() { return pane_.tmux("display -p '#{cursor_flag}'") == "1\n"; }

   private:
    Pane pane_;
  };
  Shown shown(const std::string& command) { return Shown(folder_, command); }

  fs::path folder_;
};

const std::string script =
    "SHOW(0, 0, \"Press\", 31)\n"
    "k := INKEY(0)\n"
    "BOX(2, 0, 4, 9, \"╔═╗║╝═╚║ \", 30)\n"
    "SHOW(1, 0, \"Got \" + STR(k, 3) + \" ░▒▓ ☺\", 78)\n"
    "k := INKEY(0)\n"
    "SHOW(0, 0, \"Done \", 7)\n";

// The times of a recording's events, after its header.
std::vector<std::string> event_times(const std::string& cast) {
  std::vector<std::string> times;
  std::istringstream in(cast);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) times.push_back(line.substr(1, line.find(',') - 1));
  return times;
}

TEST_F(Recording, HeadlessRecordingIsTheSameFileEachRun) {
  const std::vector<std::string> run = {"run",    "--headless", "--keys",  "65,66",
                                        "--dump", "none",       "--record"};
  std::vector<std::string> first = run, second = run;
  first.insert(first.end(), {path("first.cast"), "-"});
  second.insert(second.end(), {path("second.cast"), "-"});
  ASSERT_EQ(run_textvid(first, script).status, 0);
  ASSERT_EQ(run_textvid(second, script).status, 0);
  const std::string cast = read_file(path("first.cast"));
  EXPECT_EQ(cast, read_file(path("second.cast")));
  EXPECT_TRUE(
      cast.starts_with("{\"version\": 2, \"width\": 80, \"height\": 25, \"env\": {\"TERM\": "
                       "\"xterm-256color\"}}\n"));
  // The start, then each INKEY half a second on, then the end, and the
  // terminal given back with it.
  EXPECT_EQ(event_times(cast),
            (std::vector<std::string>{"0.000000", "0.500000", "1.000000", "1.500000", "1.500000"}));
  EXPECT_TRUE(cast.ends_with("[1.500000, \"o\", \"\\u001b[0m\\u001b[?25h\"]\n")) << cast;
  EXPECT_NE(cast.find("[0.500000, \"o\", \"\\u001b[1;1H\\u001b[0;97;44mPress\\u001b[0m\"]\n"),
            std::string::npos)
      << cast;
}

TEST_F(Recording, PlaybackEndsOnTheRunsFinalScreenInBothModes) {
  for (const char* mode : {"3", "7"}) {
    const CommandResult run = run_textvid(
        {"run", "--headless", "--mode", mode, "--keys", "65,66", "--record", path("run.cast"), "-"},
        script);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> screen = lines_of(run.out);
    ASSERT_EQ(screen.at(2), "╔════════╗");
    Shown playback = shown("asciinema cat " + shell_quoted(path("run.cast")));
    EXPECT_EQ(playback.lines(), screen) << "mode " << mode;
    EXPECT_TRUE(playback.cursor_shown()) << "the recording left the cursor hidden";

    // The colours too: the same as the run's ANSI dump shows on the terminal.
    ASSERT_EQ(run_textvid({"run", "--headless", "--mode", mode, "--keys", "65,66", "--dump", "ansi",
                           "--output", path("final.ansi"), "-"},
                          script)
                  .status,
              0);
    const std::string cells = played_back_cells(path("run.cast"));
    EXPECT_NE(cells.find("Got  65"), std::string::npos) << cells;
    EXPECT_EQ(cells, printed_cells(path("final.ansi"))) << "mode " << mode;
  }
}

TEST_F(Recording, LiveRunIsRecordedAsItWasDrawn) {
  write_file(path("live.prg"), script);
  Pane live(folder_, shell_quoted(TEXTVID_BINARY) +
                         " run --record live.cast --dump text --output final.txt live.prg");
  ASSERT_TRUE(live.wait_for_text("Press"));
  live.tmux("send-keys x");
  ASSERT_TRUE(live.wait_for_text("Got 120"));
  live.tmux("send-keys y");
  live.wait_until_done();
  const std::vector<std::string> times = event_times(read_file(path("live.cast")));
  ASSERT_GE(times.size(), 3u);
  EXPECT_GT(std::stod(times.back()), 0.0);
  EXPECT_TRUE(std::is_sorted(
      times.begin(), times.end(),
      [](const std::string& a, const std::string& b) { return std::stod(a) < std::stod(b); }));
  const std::vector<std::string> final_screen = lines_of(read_file(path("final.txt")));
  ASSERT_EQ(final_screen.at(0), "Done");
  EXPECT_EQ(played_back(path("live.cast")), final_screen);
}

TEST_F(Recording, AScriptErrorKeepsTheRunAndAnUnwritableFileIsRefused) {
  CommandResult run = run_textvid({"run", "--headless", "--record", path("error.cast"), "-"},
                                  "SHOW(0, 0, \"before\", 7)\nk := INKEY()\n? 1 / {}\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "<stdin>:3:5: error: Argument error: /\n");
  EXPECT_EQ(played_back(path("error.cast")).at(0), "before");

  run = run_textvid({"demo", "--headless", "--record", "/nonexistent/textvid/x.cast"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.rfind("textvid: cannot write /nonexistent/textvid/x.cast: ", 0), 0u) << run.err;
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace textvid::testing
