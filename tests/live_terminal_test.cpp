// `textvid run` live in a real terminal: tmux runs it in a pane of a given
// size; keys, mouse reports and the keyboard protocol's events go in as a
// terminal sends them (tmux send-keys); the screen comes back with its
// colours (capture-pane -e); and the terminal is checked after the run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/live_support.hpp"

namespace textvid::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Every wait for the pane ends by this long, passed or failed.
constexpr auto patience = 10s;

// A cell of the pane as capture-pane -e shows it; colours are 256-colour
// numbers, -1 the default.
struct PaneCell {
  std::string glyph;  // UTF-8
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

struct PaneRow {
  std::vector<PaneCell> cells;
  std::string text() const {
    std::string text;
    for (const PaneCell& cell : cells) text += cell.glyph;
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
};

// Applies SGR parameters as tmux writes them (its own, 256-colour form).
void apply_sgr(const std::string& parameters, PaneCell& style) {
  std::vector<int> values;
  std::stringstream in(parameters);
  for (std::string value; std::getline(in, value, ';');)
    values.push_back(value.empty() ? 0 : std::stoi(value));
  if (values.empty()) values.push_back(0);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int v = values[i];
    if (v == 0) style = {};
    else if (v == 1) style.bold = true;
    else if (v == 5) style.blink = true;
    else if (v == 7) style.reverse = true;
    else if (v == 22) style.bold = false;
    else if (v == 25) style.blink = false;
    else if (v == 27) style.reverse = false;
    else if (v >= 30 && v <= 37) style.foreground = v - 30;
    else if (v >= 40 && v <= 47) style.background = v - 40;
    else if (v >= 90 && v <= 97) style.foreground = v - 90 + 8;
    else if (v >= 100 && v <= 107) style.background = v - 100 + 8;
    else if (v == 39) style.foreground = -1;
    else if (v == 49) style.background = -1;
    else if ((v == 38 || v == 48) && i + 2 < values.size() && values[i + 1] == 5) {
      (v == 38 ? style.foreground : style.background) = values[i + 2];
      i += 2;
    }
  }
}

// capture-pane -p -e: a style lasts until changed, across rows.
std::vector<PaneRow> parse_capture(const std::string& captured) {
  std::vector<PaneRow> rows;
  std::stringstream lines(captured);
  PaneCell style;
  for (std::string line; std::getline(lines, line);) {
    PaneRow row;
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        const std::size_t end = line.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
        if (end == std::string::npos) break;
        if (line[end] == 'm') apply_sgr(line.substr(i + 2, end - i - 2), style);
        i = end + 1;
        continue;
      }
      const auto lead = static_cast<unsigned char>(line[i]);
      const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      PaneCell cell = style;
      cell.glyph = line.substr(i, length);
      row.cells.push_back(cell);
      i += length;
    }
    rows.push_back(row);
  }
  return rows;
}

// The probe's screen (tests/live/probe.prg) with `lines` inside its frame.
std::vector<std::string> framed(const std::vector<std::string>& lines) {
  const auto repeat = [](const std::string& glyph, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += glyph;
    return text;
  };
  std::vector<std::string> screen = {"╔" + repeat("═", 78) + "╗"};
  for (int row = 1; row < 24; ++row) {
    std::string line = row - 1 < static_cast<int>(lines.size()) ? lines[row - 1] : "";
    int width = 0;  // in characters
    for (char c : line) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    screen.push_back("║ " + line + repeat(" ", 77 - width) + "║");
  }
  screen.push_back("╚" + repeat("═", 78) + "╝");
  return screen;
}

const std::vector<std::string> probe_lines = {
    "Live terminal probe", "░▒▓█ ☺♥ é ß ½", " yellow on red     blinking", " chosen", "",
    "mouse  0  0 0",       "alt 0  0"};

// The first `columns` characters of `line`, without trailing blanks.
std::string left_part(const std::string& line, std::size_t columns) {
  std::size_t i = 0;
  for (std::size_t seen = 0; i < line.size(); ++i) {
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80 && seen++ == columns) break;
  }
  const std::string part = line.substr(0, i);
  return part.substr(0, part.find_last_not_of(' ') + 1);
}

// textvid running the probe in a tmux pane of its own server. The pane runs
// a wrapper shell with job control that notes the terminal's mode before
// and after the run, textvid's process id and its exit status.
class LiveProbe {
 public:
  LiveProbe(int columns, int rows, const std::string& terminal_type = "tmux-256color",
            const std::string& script = TEXTVID_PROBE) {
    char folder_template[] = "/tmp/textvid-live-XXXXXX";
    folder_ = mkdtemp(folder_template);
    tmux_ = "tmux -S " + quoted((folder_ / "socket").string()) + " -f /dev/null ";
    const Output started = shell(tmux_ + "new-session -d -x " + std::to_string(columns) + " -y " +
                                 std::to_string(rows) + " bash " + quoted(TEXTVID_WRAPPER) + " " +
                                 quoted(folder_.string()) + " " + quoted(terminal_type) + " " +
                                 quoted(TEXTVID_BINARY) + " run " + quoted(script));
    EXPECT_EQ(started.status, 0) << "tmux did not start";
  }
  ~LiveProbe() {
    shell(tmux_ + "kill-server 2>/dev/null");
    fs::remove_all(folder_);
  }

  std::string tmux(const std::string& arguments) { return shell(tmux_ + arguments).text; }

  // Sends `bytes` as they are, as the terminal would.
  void send_bytes(std::string_view bytes) {
    std::string hex;
    for (unsigned char byte : bytes) {
      char code[4];
      std::snprintf(code, sizeof code, " %02x", byte);
      hex += code;
    }
    tmux("send-keys -H" + hex);
  }
  // Sends tmux key names (Up, F1, M-f, C-z ...), encoded by tmux.
  void send_keys(const std::string& keys) { tmux("send-keys " + keys); }

  std::vector<PaneRow> screen() { return parse_capture(tmux("capture-pane -p -e")); }
  std::vector<std::string> lines() {
    std::vector<std::string> text;
    for (const PaneRow& row : screen()) text.push_back(row.text());
    return text;
  }
  // The pane's text with wrapped lines joined.
  std::vector<std::string> joined_lines() {
    std::vector<std::string> text;
    for (const PaneRow& row : parse_capture(tmux("capture-pane -p -J"))) text.push_back(row.text());
    return text;
  }
  // A pane variable such as alternate_on or mouse_any_flag.
  std::string pane(const std::string& variable) {
    std::string value = tmux("display-message -p '#{" + variable + "}'");
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

  // Waits until `ready` holds for the screen rows, or patience runs out.
  bool wait_for(const std::function<bool(const std::vector<std::string>&)>& ready) {
    return wait_until([&] { return ready(lines()); }, patience);
  }
  bool wait_for_line(int row, const std::string& text) {
    const bool seen = wait_for([&](const std::vector<std::string>& rows) {
      return static_cast<int>(rows.size()) > row && rows[static_cast<std::size_t>(row)] == text;
    });
    const std::vector<std::string> rows = lines();
    EXPECT_TRUE(seen) << "row " << row << " never became: " << text << "\nit is: "
                      << (row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)]
                                                              : "");
    return seen;
  }
  bool wait_for_file(const std::string& name) {
    if (wait_until([&] { return fs::exists(folder_ / name); }, patience)) return true;
    ADD_FAILURE() << name << " never appeared";
    return false;
  }
  std::string file(const std::string& name) { return file_text(folder_ / name); }
  fs::path path(const std::string& name) const { return folder_ / name; }
  void create_file(const std::string& name) { std::ofstream(folder_ / name) << ""; }

  // The probe's screen is up, its mouse line showing `mouse`.
  bool wait_until_drawn(const std::string& mouse = "mouse  0  0 0") {
    return wait_for_line(6, "║ " + mouse + std::string(77 - mouse.size(), ' ') + "║");
  }

  // The terminal as the wrapper shell found it: main screen, no mouse
  // reports, cursor shown, the same termios mode.
  void expect_restored(const std::string& before_file = "before",
                       const std::string& after_file = "after") {
    EXPECT_EQ(pane("alternate_on"), "0");
    EXPECT_EQ(pane("mouse_any_flag") + pane("mouse_all_flag") + pane("mouse_sgr_flag") +
                  pane("mouse_button_flag") + pane("mouse_standard_flag"),
              "00000");
    EXPECT_EQ(pane("cursor_flag"), "1");
    EXPECT_EQ(file(before_file), file(after_file));
  }

 private:
  fs::path folder_;
  std::string tmux_;
};

bool have_tmux() { return shell("command -v tmux >/dev/null 2>&1").status == 0; }

class LiveTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_tmux())
      GTEST_SKIP() << "tmux is not installed (tools/install-packages tests installs it)";
  }
};

// "║ text...║" of row `row` of the probe's screen.
std::string probe_row(const std::string& text) {
  return "║ " + text + std::string(77 - text.size(), ' ') + "║";
}

TEST_F(LiveTerminal, DrawsThePageWithGlyphsAndColours) {
  LiveProbe probe(80, 25);
  ASSERT_TRUE(probe.wait_until_drawn());
  EXPECT_EQ(probe.lines(), framed(probe_lines));
  EXPECT_EQ(probe.pane("alternate_on"), "1");
  EXPECT_EQ(probe.pane("mouse_all_flag") + probe.pane("mouse_sgr_flag"), "11");

  const std::vector<PaneRow> screen = probe.screen();
  const auto cell = [&](int row, int column) { return screen[row].cells[column]; };
  const struct {
    int row, column;
    std::string glyph;
    int foreground, background;
    bool blink;
  } cells[] = {
      {0, 0, "╔", 240, 130, false},  // under the mouse cursor: 1Fh XOR 77h = 68h
      {0, 1, "═", 231, 19, false},   // 1Fh: white on blue
      {1, 2, "L", 227, 19, false},   // 1Eh: yellow on blue
      {2, 2, "░", 231, 19, false},  {2, 7, "☺", 231, 19, false},
      {3, 3, "y", 227, 124, false},  // 4Eh: yellow on red
      {3, 21, "b", 227, 19, true},   // 9Eh: blinking yellow on blue
  };
  for (const auto& c : cells) {
    const PaneCell got = cell(c.row, c.column);
    EXPECT_EQ(got.glyph, c.glyph) << c.row << "," << c.column;
    EXPECT_EQ(got.foreground, c.foreground) << c.row << "," << c.column;
    EXPECT_EQ(got.background, c.background) << c.row << "," << c.column;
    EXPECT_EQ(got.blink, c.blink) << c.row << "," << c.column;
  }
}

TEST_F(LiveTerminal, KeysReachInkey) {
  LiveProbe probe(80, 25);
  ASSERT_TRUE(probe.wait_until_drawn());
  const struct {
    std::string tmux_keys;  // key names, or bytes to send as they are
    std::string bytes;
    std::string shown;  // the probe's key line
  } keys[] = {
      {"a", "", "key    97"},
      {"Up", "", "key     5"},
      {"F1", "", "key    28"},
      {"F2", "", "key    -1"},
      {"NPage", "", "key     3"},
      {"Home", "", "key     1"},
      {"DC", "", "key     7"},
      {"Enter", "", "key    13"},
      {"M-f", "", "key   289"},
      {"Escape", "", "key    27"},
      {"", "\xC3\xA9", "key   130"},              // é
      {"", "\x1b[122;3u", "key   300"},           // Alt+Z in the keyboard protocol
      {"", "\x1b[97;1:3u\x1b[98u", "key    98"},  // a release, then b
  };
  for (const auto& key : keys) {
    if (!key.tmux_keys.empty()) probe.send_keys(key.tmux_keys);
    if (!key.bytes.empty()) probe.send_bytes(key.bytes);
    if (!probe.wait_for_line(5, probe_row(key.shown))) break;
  }
}

TEST_F(LiveTerminal, MouseReportsMoveThePointerAndItsCursor) {
  LiveProbe probe(80, 25);
  ASSERT_TRUE(probe.wait_until_drawn());
  probe.send_bytes("\x1b[<0;11;6M");  // left button down at column 10, row 5
  ASSERT_TRUE(probe.wait_until_drawn("mouse  5 10 1"));
  std::vector<PaneRow> screen = probe.screen();
  EXPECT_EQ(screen[5].cells[10].background, 130);  // the cursor moved there
  EXPECT_EQ(screen[0].cells[0].background, 19);

  probe.send_bytes("\x1b[<0;11;6m");
  ASSERT_TRUE(probe.wait_until_drawn("mouse  5 10 0"));
  probe.send_bytes("\x1b[<35;41;13M");  // motion, no button
  ASSERT_TRUE(probe.wait_until_drawn("mouse 12 40 0"));
  screen = probe.screen();
  EXPECT_EQ(screen[12].cells[40].foreground, 240);
  EXPECT_EQ(screen[12].cells[40].background, 130);
  EXPECT_EQ(screen[5].cells[10].background, 19);
  probe.send_bytes("\x1b[<2;90;30M");  // right button, beyond the page: kept on it
  ASSERT_TRUE(probe.wait_until_drawn("mouse 24 79 2"));
  probe.send_bytes("\x1b[<1;1;1M");  // middle too, at the top left
  ASSERT_TRUE(probe.wait_until_drawn("mouse  0  0 6"));
  probe.send_bytes("\x1b[<1;1;1m\x1b[<2;1;1m");
  ASSERT_TRUE(probe.wait_until_drawn("mouse  0  0 0"));
}

TEST_F(LiveTerminal, AltFromTheKeyboardProtocolsModifierEvents) {
  LiveProbe probe(80, 25);
  ASSERT_TRUE(probe.wait_until_drawn());
  // The probe shows ALTKEY() and how often it went from 0 to 1.
  probe.send_bytes("\x1b[57443;3u");  // left Alt down
  ASSERT_TRUE(probe.wait_for_line(7, probe_row("alt 1  1")));
  probe.send_bytes("\x1b[57443;3:2u");  // held: repeats change nothing
  probe.send_bytes("\x1b[57441;4u");    // Shift too: Alt is no longer alone
  ASSERT_TRUE(probe.wait_for_line(7, probe_row("alt 0  1")));
  probe.send_bytes("\x1b[57441;3:3u");  // Shift up
  ASSERT_TRUE(probe.wait_for_line(7, probe_row("alt 1  2")));
  probe.send_bytes("\x1b[57443;1:3u");  // Alt up
  ASSERT_TRUE(probe.wait_for_line(7, probe_row("alt 0  2")));
  // Right Alt tapped, down and up in one go: the script still sees it.
  probe.send_bytes("\x1b[57449;3u\x1b[57449;1:3u");
  EXPECT_TRUE(probe.wait_for_line(7, probe_row("alt 0  3")));
}

TEST_F(LiveTerminal, TerminalIsRestoredOnEveryWayOut) {
  const struct {
    std::string how;      // a key name, or a signal for kill
    std::string status;   // the shell's $?
    std::string printed;  // how a line the pane shows afterwards ends
  } endings[] = {
      {"q", "0", "probe ended"},        {"e", "1", "probe.prg:25:14: error: Argument error: +"},
      {"C-c", "130", "probe started"},  {"-TERM", "143", "probe started"},
      {"-HUP", "129", "probe started"}, {"-SEGV", "139", ""},  // a crash: the held lines are lost
  };
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.how);
    LiveProbe probe(80, 25);
    ASSERT_TRUE(probe.wait_until_drawn());
    if (ending.how[0] == '-') {
      shell("kill " + ending.how + " " + probe.file("pid"));
    } else {
      probe.send_keys(ending.how);
    }
    ASSERT_TRUE(probe.wait_for_file("status"));
    EXPECT_EQ(probe.file("status"), ending.status + "\n");
    probe.expect_restored();
    if (!ending.printed.empty()) {
      const std::vector<std::string> rows = probe.joined_lines();
      EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const std::string& row) {
        return row.ends_with(ending.printed);
      })) << ending.printed;
    }
  }
}

TEST_F(LiveTerminal, CtrlCEndsOneLongStatement) {
  const std::string script =
      (fs::path(TEXTVID_PROBE).parent_path() / "one_long_statement.prg").string();
  LiveProbe probe(80, 25, "tmux-256color", script);
  ASSERT_TRUE(probe.wait_for_line(0, "1" + std::string(78, '2') + "3"));
  probe.send_keys("C-c");
  ASSERT_TRUE(probe.wait_for_file("status"));
  EXPECT_EQ(probe.file("status"), "130\n");
  probe.expect_restored();
}

TEST_F(LiveTerminal, SuspendAndResume) {
  LiveProbe probe(80, 25);
  ASSERT_TRUE(probe.wait_until_drawn());
  probe.send_keys("C-z");
  ASSERT_TRUE(probe.wait_for_file("stopped"));
  probe.expect_restored("before", "during");
  probe.create_file("go");
  ASSERT_TRUE(probe.wait_until_drawn());
  EXPECT_EQ(probe.lines(), framed(probe_lines));
  EXPECT_EQ(probe.pane("mouse_all_flag"), "1");
  probe.send_keys("b");
  ASSERT_TRUE(probe.wait_for_line(5, probe_row("key    98")));
  probe.send_keys("q");
  ASSERT_TRUE(probe.wait_for_file("status"));
  EXPECT_EQ(probe.file("status"), "0\n");
  probe.expect_restored();
}

TEST_F(LiveTerminal, SmallerTerminalShowsThePartThatFitsAndANotice) {
  LiveProbe probe(60, 20);
  const std::vector<std::string> full = framed(probe_lines);
  ASSERT_TRUE(probe.wait_for([&](const std::vector<std::string>& rows) {
    return rows.size() == 20 && rows[6] == left_part(full[6], 60);
  }));
  const std::vector<std::string> rows = probe.lines();
  for (int row = 0; row < 19; ++row) EXPECT_EQ(rows[row], left_part(full[row], 60)) << row;
  EXPECT_EQ(rows[19], " Screen 80x25, terminal 60x20: enlarge it");

  probe.tmux("resize-window -x 80 -y 25");
  EXPECT_TRUE(probe.wait_for([&](const std::vector<std::string>& now) { return now == full; }));
}

TEST_F(LiveTerminal, TerminalsThatCannotAddressTheCursorAreRefused) {
  for (const std::string type : {"dumb", "no-such-terminal"}) {
    SCOPED_TRACE(type);
    LiveProbe probe(80, 25, type);
    ASSERT_TRUE(probe.wait_for_file("status"));
    EXPECT_EQ(probe.file("status"), "2\n");
    const std::vector<std::string> rows = probe.joined_lines();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const std::string& row) {
      return row.starts_with("textvid: terminal type '" + type + "'") &&
             row.find("--headless") != std::string::npos &&
             row.find("set TERM to a type that can address the cursor") != std::string::npos;
    })) << rows[0];
    probe.expect_restored();
  }
}

// The terminal's cursor is the video BIOS's, which the runtime's output
// moves: past the text of an @ ... SAY, and hidden by SETCURSOR(0).
TEST_F(LiveTerminal, TheCursorIsTheRuntimesCursor) {
  LiveProbe probe(80, 25, "tmux-256color", TEXTVID_CURSOR_PROBE);
  ASSERT_TRUE(probe.wait_for_line(5, std::string(10, ' ') + "cursor after this"));
  EXPECT_TRUE(wait_until(
      [&] {
        return probe.pane("cursor_x") + "," + probe.pane("cursor_y") == "27,5" &&
               probe.pane("cursor_flag") == "1";
      },
      patience))
      << probe.pane("cursor_x") << "," << probe.pane("cursor_y");
  probe.send_keys("h");
  ASSERT_TRUE(probe.wait_for_line(6, std::string(10, ' ') + "hidden"));
  EXPECT_TRUE(wait_until([&] { return probe.pane("cursor_flag") == "0"; }, patience));
  probe.send_keys("q");
  ASSERT_TRUE(probe.wait_for_file("status"));
  probe.expect_restored();
}

TEST_F(LiveTerminal, WithoutColoursAttributesStillDiffer) {
  LiveProbe probe(80, 25, "vt100");
  ASSERT_TRUE(probe.wait_until_drawn());
  const std::vector<PaneRow> screen = probe.screen();
  const PaneCell row = screen[2].cells[2];     // 1Fh: white on blue
  const PaneCell chosen = screen[4].cells[3];  // 2Fh: white on green
  EXPECT_TRUE(row.bold && !row.reverse);
  EXPECT_TRUE(chosen.bold && chosen.reverse);
  EXPECT_EQ(row.foreground, -1);  // no colours sent
  // The cursor shows where the video BIOS has it: the probe never moves
  // it from (0, 0), and never hides it.
  EXPECT_EQ(probe.pane("cursor_x") + "," + probe.pane("cursor_y"), "0,0");
}

TEST_F(LiveTerminal, DemonstrationCardClosesOnAClickAndFileExitQuits) {
  LiveProbe demo(80, 25, "tmux-256color", TEXTVID_EXAMPLES "/demo.prg");
  const auto row_has = [&](int row, const std::string& text) {
    return demo.wait_for([&](const std::vector<std::string>& rows) {
      return static_cast<int>(rows.size()) > row &&
             rows[static_cast<std::size_t>(row)].find(text) != std::string::npos;
    });
  };
  ASSERT_TRUE(row_has(24, "Esc Quit"));
  demo.send_keys("Enter");
  ASSERT_TRUE(row_has(13, "Press a key or click."));
  demo.send_bytes("\x1b[<0;70;23M\x1b[<0;70;23m");  // a click outside the card
  EXPECT_TRUE(demo.wait_for([&](const std::vector<std::string>& rows) {
    return rows.size() > 13 && rows[13].find("Press a key") == std::string::npos;
  }));
  demo.send_keys("M-f");
  ASSERT_TRUE(row_has(6, "Exit"));
  demo.send_keys("Down Down Down Enter");
  ASSERT_TRUE(demo.wait_for_file("status"));
  EXPECT_EQ(demo.file("status"), "0\n");
  demo.expect_restored();
}

// Input the run never read (typed while it was stopped, before a signal
// ends it as it is continued) is dropped with the run.
TEST_F(LiveTerminal, InputSentForTheRunNeverReachesTheShell) {
  LiveProbe probe(80, 25);
  ASSERT_TRUE(probe.wait_until_drawn());
  const std::string pid = probe.file("pid");
  shell("kill -STOP " + pid);
  ASSERT_TRUE(probe.wait_for_file("stopped"));
  probe.tmux("send-keys -l " + std::string(100, 'a'));
  shell("kill -TERM " + pid);
  probe.create_file("go");  // fg continues it
  ASSERT_TRUE(probe.wait_for_file("status"));
  EXPECT_EQ(probe.file("status"), "143\n");
  EXPECT_EQ(probe.file("leaked"), "");
  // (The mode is not compared: bash took the one it found at the SIGSTOP,
  // which no program can catch, for its own.)
}

// Live, an example that ends on something to read waits for a key first.
TEST_F(LiveTerminal, ExamplesWaitWhereAPersonReads) {
  const struct {
    std::string example;
    std::vector<std::string> keys;  // sent one by one, each once `shown` is on the screen
    std::vector<std::string> shown;
  } cases[] = {
      {"window.prg",
       {"a", "b"},
       {"Next vaccination: Bello", "The window is gone; the desk is as it was."}},
      {"appointments.prg", {"a"}, {"Press a key to end."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.example);
    LiveProbe run(80, 25, "tmux-256color", TEXTVID_EXAMPLES "/" + c.example);
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      ASSERT_TRUE(run.wait_for([&](const std::vector<std::string>& rows) {
        return std::any_of(rows.begin(), rows.end(), [&](const std::string& row) {
          return row.find(c.shown[i]) != std::string::npos;
        });
      })) << c.shown[i];
      EXPECT_FALSE(fs::exists(run.path("status")));
      run.send_keys(c.keys[i]);
    }
    ASSERT_TRUE(run.wait_for_file("status"));
    EXPECT_EQ(run.file("status"), "0\n");
  }
}

}  // namespace
}  // namespace textvid::testing
