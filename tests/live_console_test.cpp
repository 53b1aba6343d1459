// The live console on a stand-in terminal: how terminal input becomes the
// machine's pointer, buttons and shift flags, what a guest's state query
// sees, INKEY's waits, and the ways a run ends or stops.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <deque>
#include <limits>
#include <string>

#include "platform/keyboard_bios.hpp"
#include "platform/machine.hpp"
#include "term/live_console.hpp"

namespace textvid::term {
namespace {

namespace flag = platform::shift_flag;

// A terminal that hands out prepared reads, one a call, and prepared
// signal outcomes the same way.
class ScriptedTerminal final : public TerminalPort {
 public:
  std::deque<std::string> reads;
  std::deque<SignalOutcome> signals;
  int looks = 0;  // read() calls
  int suspends = 0;
  int draws = 0;
  std::optional<CellPosition> cursor{{-1, -1}};  // as the last place_cursor gave it
  std::optional<std::uint8_t> kernel_state;

  std::string read(std::chrono::milliseconds) override {
    ++looks;
    if (reads.empty()) return {};
    std::string bytes = std::move(reads.front());
    reads.pop_front();
    return bytes;
  }
  void draw(const Frame&, int) override { ++draws; }
  void place_cursor(std::optional<CellPosition> at) override { cursor = at; }
  SignalOutcome handle_signals() override {
    if (signals.empty()) return {};
    const SignalOutcome outcome = signals.front();
    signals.pop_front();
    return outcome;
  }
  void suspend() override { ++suspends; }
  std::optional<std::uint8_t> kernel_shift_state() const override { return kernel_state; }
};

struct Fixture {
  platform::Machine machine;
  ScriptedTerminal terminal;
  LiveConsole console{machine, terminal};

  // INT 33h function 3, as MOUSEKEY asks it: buttons, x, y.
  platform::Registers mouse_status() { return machine.interrupt(0x33, {.ax = 0x0003}); }
  // INT 16h function 02h, as ALTKEY asks it.
  std::uint8_t shift_flags() { return platform::low(machine.interrupt(0x16, {.ax = 0x0200}).ax); }
};

TEST(LiveConsole, GuestStateQueriesTakeInPendingInput) {
  Fixture f;
  // Nothing calls the console: the queries alone must see the mouse.
  f.terminal.reads = {"\x1b[<8;11;6M"};  // left button down with Alt, at column 10, row 5
  const platform::Registers mouse = f.mouse_status();
  EXPECT_EQ(mouse.bx, 1);
  EXPECT_EQ(mouse.cx, 10 * 8);
  EXPECT_EQ(mouse.dx, 5 * 8);
  EXPECT_EQ(f.shift_flags(), flag::alt);  // the report's modifiers

  EXPECT_EQ(f.terminal.draws, 0);  // queries take input only; drawing is the console calls'

  Fixture g;
  g.terminal.reads = {"\x1b[?31u\x1b[57441u"};  // protocol flags, then left Shift down
  EXPECT_EQ(g.shift_flags(), flag::left_shift);
}

// A loop of state queries costs no look at the terminal (a system call
// for the real one) but once a millisecond.
TEST(LiveConsole, StateQueriesLookAtTheTerminalAtMostOnceAMillisecond) {
  Fixture f;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 100'000; ++i) f.mouse_status();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(f.terminal.looks, 1);
  EXPECT_LE(f.terminal.looks,
            std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() + 1);
}

TEST(LiveConsole, PointerIsTheReportedCellKeptOnTheScreen) {
  Fixture f;
  f.machine.mouse().show_cursor();
  f.terminal.reads = {"\x1b[<35;200;90M"};  // motion far beyond the page
  f.console.poll();
  const platform::Registers mouse = f.mouse_status();
  EXPECT_EQ(mouse.cx, 79 * 8);
  EXPECT_EQ(mouse.dx, 24 * 8);
  EXPECT_EQ(mouse.bx, 0);
}

TEST(LiveConsole, KernelShiftStateWinsOverReports) {
  Fixture f;
  f.terminal.kernel_state = 0x08;       // the console's own Alt
  f.terminal.reads = {"\x1b[<4;1;1M"};  // a report saying Shift
  EXPECT_EQ(f.shift_flags(), flag::alt);
}

TEST(LiveConsole, ShiftKeysAreForgottenOnResumeAndFocus) {
  const struct {
    const char* how;
    std::string bytes;  // sent after Ctrl went down
    SignalOutcome signal;
  } cases[] = {
      {"Ctrl+Z as an escape code", "\x1b[122;5u", {}},
      {"stopped and continued", "", {.resumed = true}},
      {"focus lost", "\x1b[O", {}},
      {"focus gained", "\x1b[I", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Fixture f;
    f.terminal.reads = {"\x1b[?31u\x1b[57442;5u"};  // protocol flags, left Ctrl down
    f.console.poll();
    ASSERT_EQ(f.shift_flags(), flag::ctrl);
    // Ctrl is let go while nobody listens; then Alt alone goes down.
    f.terminal.reads = {c.bytes};
    f.terminal.signals = {c.signal};
    f.console.poll();
    f.terminal.reads = {"\x1b[57443;3u"};
    f.console.poll();
    EXPECT_EQ(f.shift_flags(), flag::alt);
  }
}

TEST(LiveConsole, InkeyWaitsAnyLengthWithoutOverflow) {
  const double waits[] = {1e300, std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::max()};
  for (const double seconds : waits) {
    Fixture f;
    f.terminal.reads = {"", "", "x"};  // the key comes on the third look
    EXPECT_EQ(f.console.inkey({.kind = binding::KeyWait::Kind::seconds, .seconds = seconds}), 'x')
        << seconds;
  }
  // No time to wait: the key that comes later is left for the next call.
  const double none[] = {-1e300, -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()};
  for (const double seconds : none) {
    Fixture f;
    f.terminal.reads = {"", "x"};
    EXPECT_EQ(f.console.inkey({.kind = binding::KeyWait::Kind::seconds, .seconds = seconds}), 0)
        << seconds;
    EXPECT_EQ(f.console.inkey({}), 'x');
  }
}

// Each frame shows the text cursor where the video BIOS has it, and none
// while its shape hides it.
TEST(LiveConsole, FramesShowTheBiosCursor) {
  Fixture f;
  // A frame is drawn while INKEY waits: the key comes on the second look.
  auto wait_for_key = [&f] {
    f.terminal.reads = {"", "x"};
    f.console.inkey({.kind = binding::KeyWait::Kind::forever});
  };
  f.machine.interrupt(0x10, {.ax = 0x0200, .dx = 0x0C28});  // row 12, column 40
  wait_for_key();
  EXPECT_EQ(f.terminal.cursor, (CellPosition{12, 40}));
  f.machine.interrupt(0x10, {.ax = 0x0100, .cx = 0x2000});  // SETCURSOR(0)
  wait_for_key();
  EXPECT_EQ(f.terminal.cursor, std::nullopt);
  f.machine.interrupt(0x10, {.ax = 0x0100, .cx = 0x0607});
  f.machine.interrupt(0x10, {.ax = 0x0200, .dx = 0x1850});  // column 80: off the page
  wait_for_key();
  EXPECT_EQ(f.terminal.cursor, std::nullopt);
}

TEST(LiveConsole, InterruptKeyEndsTheRunAtTheNextConsoleCall) {
  Fixture f;
  f.terminal.reads = {"\x1b[99;5u"};  // Ctrl+C as an escape code
  f.mouse_status();                   // a query never throws into the guest
  try {
    f.console.poll();
    ADD_FAILURE() << "the run went on";
  } catch (const Interrupted& interrupted) {
    EXPECT_EQ(interrupted.signal, SIGINT);
  }
  Fixture g;
  g.terminal.signals = {{.end = SIGTERM}};
  try {
    g.console.inkey({.kind = binding::KeyWait::Kind::forever});
    ADD_FAILURE() << "the run went on";
  } catch (const Interrupted& interrupted) {
    EXPECT_EQ(interrupted.signal, SIGTERM);
  }
}

}  // namespace
}  // namespace textvid::term
