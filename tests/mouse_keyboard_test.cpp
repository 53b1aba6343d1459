// MOUSEFACE, MOUSESHOW, MOUSEHIDE, MOUSEKEY and ALTKEY, called by name.
#include <functional>
#include <utility>

#include "module_fixture.hpp"

namespace textvid::testing {
namespace {

using binding::Value;
using Lines = std::vector<std::string>;

class MouseTest : public ModuleTest {};

TEST_F(MouseTest, CursorFunctionsAreInertUntilAMouseIsFound) {
  call("MOUSESHOW");
  call("MOUSEHIDE");
  EXPECT_EQ(take_trace(), Lines{});

  machine.mouse().set_installed(false);
  EXPECT_EQ(call("MOUSEFACE"), Value(0));
  call("MOUSESHOW");
  call("mousehide");
  EXPECT_EQ(take_trace(), Lines{reset_mouse});
}

TEST_F(MouseTest, FoundMousePassesShowAndHideToTheDriver) {
  const Value found = call("MOUSEFACE");
  EXPECT_EQ(found, Value(1));
  EXPECT_TRUE(found.is_number());
  call("MOUSESHOW");
  EXPECT_TRUE(machine.mouse().cursor_visible());
  call("MOUSEHIDE");
  call("MOUSEHIDE");
  call("MOUSESHOW");
  EXPECT_EQ(machine.mouse().hide_counter(), -1);
  EXPECT_EQ(take_trace(), (Lines{reset_mouse, show, hide, hide, show}));

  // Asking again records the new answer.
  machine.mouse().set_installed(false);
  EXPECT_EQ(call("MOUSEFACE"), Value(0));
  call("MOUSESHOW");
  EXPECT_EQ(take_trace(), Lines{reset_mouse});
}

// Untraced, with a driver, show and hide run on the counter without the
// driver's entries; attaching a trace or removing the driver later must
// take them back to the entries.
TEST_F(MouseTest, ShowAndHideFollowTheTraceAndTheDriverAsTheyChange) {
  EXPECT_EQ(call("MOUSEFACE"), Value(1));
  machine.trace_to(nullptr);
  call("MOUSEHIDE");
  call("MOUSEHIDE");
  call("MOUSESHOW");
  EXPECT_EQ(machine.mouse().hide_counter(), -2);

  struct : platform::TraceSink {
    void line(std::string_view text) override { lines.emplace_back(text); }
    Lines lines;
  } later;
  machine.trace_to(&later);
  call("MOUSESHOW");
  call("MOUSESHOW");
  EXPECT_TRUE(machine.mouse().cursor_visible());
  EXPECT_EQ(later.lines, (Lines{show, show}));

  machine.trace_to(nullptr);
  machine.mouse().set_installed(false);
  call("MOUSEHIDE");
  machine.mouse().set_installed(true);
  EXPECT_TRUE(machine.mouse().cursor_visible());
  call("MOUSEHIDE");
  EXPECT_EQ(machine.mouse().hide_counter(), -1);
  EXPECT_EQ(later.lines, (Lines{show, show}));
  EXPECT_EQ(take_trace(), Lines{reset_mouse});
}

// Untraced, with a driver, a screen call skips its cursor brackets (a hide
// then a show leave the counter as found); traced, each reaches the
// driver. Both must end with the same video memory, buffer and counter,
// whatever the cursor's state: shown, hidden once, hidden three deep.
TEST_F(MouseTest, UntracedScreenCallsEndAsTracedOnes) {
  Value buffer(std::string(2 * 5 * 12, 'z'));
  const std::pair<const char*, std::function<void()>> screen_calls[] = {
      {"SHOW across a row's end",
       [&] {
         call("SHOW", {3, 70, "runs onto the next row", 0x1E});
       }},
      {"SHOWFORMAT above the page",
       [&] {
         call("SHOWFORMAT", {-1, 0, "pad", 30, 0x70});
       }},
      {"BOX with fill",
       [&] {
         call("BOX", {2, 4, 9, 30, "+-+|+-+|#", 0x1F});
       }},
      {"BOX frame past the page",
       [&] {
         call("BOX", {22, 70, 30, 200, "+-+|+-+|", 0x2E});
       }},
      {"BOX across offset FFFFh",
       [&] {
         call("BOX", {408, 40, 411, 60, "abcdefgh", 0x07});
       }},
      {"BOX_ATTR",
       [&] {
         call("BOX_ATTR", {1, 1, 20, 60, 0x4F});
       }},
      {"SAVESCR",
       [&] {
         call("SAVESCR", {5, 5, 9, 16, &buffer});
       }},
      {"RESTSCR",
       [&] {
         call("RESTSCR", {10, 50, 14, 61, &buffer});
       }},
      {"FACESCROLL",
       [&] {
         call("FACESCROLL", {0, 0, 24, 79, 0x17, 2});
       }},
  };
  struct : platform::TraceSink {
    void line(std::string_view text) override { hides += text == hide; }
    int hides = 0;
  } counted;
  struct End {
    std::vector<std::uint8_t> memory;
    std::string buffer;
    std::int64_t hide_counter;
  };
  const auto end_of = [&](const std::function<void()>& screen_call, int hides, bool traced) {
    fill_page_with_letters();
    buffer = Value(std::string(2 * 5 * 12, 'z'));
    call("MOUSEFACE");
    call("MOUSESHOW");
    for (int i = 0; i < hides; ++i) call("MOUSEHIDE");
    machine.trace_to(traced ? &counted : nullptr);
    screen_call();
    machine.trace_to(nullptr);
    const auto window = machine.memory().window();
    return End{{window.begin(), window.end()}, *buffer.if_string(), machine.mouse().hide_counter()};
  };
  for (const auto& [name, screen_call] : screen_calls) {
    for (const int hides : {0, 1, 3}) {
      counted.hides = 0;
      const End traced = end_of(screen_call, hides, true);
      EXPECT_GT(counted.hides, 0) << name;
      const End untraced = end_of(screen_call, hides, false);
      const std::string where = std::string(name) + ", hidden " + std::to_string(hides) + " deep";
      EXPECT_EQ(untraced.hide_counter, -hides) << where;
      EXPECT_EQ(untraced.hide_counter, traced.hide_counter) << where;
      EXPECT_TRUE(untraced.memory == traced.memory) << where;
      EXPECT_EQ(untraced.buffer, traced.buffer) << where;
    }
  }
}

TEST_F(MouseTest, MouseKeyStoresTheCellAndReturnsTheButtons) {
  const struct {
    std::uint16_t x, y, buttons;
    int row, column, result;
  } cases[] = {
      {0, 0, 0, 0, 0, 0},
      {639, 199, 3, 24, 79, 3},
      {15, 9, 4, 1, 1, 4},
      {0xFFF8, 0xFFF9, 0, 0, -1, 0},  // -8 and -7 pixels: truncation toward zero
      {0x7FFF, 0x8000, 0xFFFF, -4096, 4095, -1},
  };
  for (const auto& c : cases) {
    machine.mouse().set_state({.buttons = c.buttons, .x = c.x, .y = c.y});
    Value row("old"), column;
    EXPECT_EQ(call("MOUSEKEY", {by_reference(row), by_reference(column)}), Value(c.result));
    EXPECT_EQ(row, Value(c.row));
    EXPECT_EQ(column, Value(c.column));
  }
  EXPECT_EQ(take_trace().back(), "INT 33h AX=0003h");
}

TEST_F(MouseTest, MouseKeyByValueOrWithoutDriver) {
  machine.mouse().set_state({.buttons = 2, .x = 80, .y = 40});
  Value row(7), column(8);
  EXPECT_EQ(call("MOUSEKEY", {&row, &column}), Value(2));  // lent, not referenced
  EXPECT_EQ(row, Value(7));
  EXPECT_EQ(column, Value(8));
  EXPECT_EQ(call("MOUSEKEY"), Value(2));

  machine.mouse().set_installed(false);
  EXPECT_EQ(call("MOUSEKEY", {by_reference(row), by_reference(column)}), Value(0));
  EXPECT_EQ(row, Value(0));
  EXPECT_EQ(column, Value(0));
}

TEST_F(MouseTest, AltKeyIsAltWithoutShiftOrCtrl) {
  const struct {
    std::uint8_t flags;
    int result;
  } cases[] = {
      {0x08, 1}, {0x48, 1}, {0x28, 1}, {0x98, 1},  // Caps, Num, Insert + Scroll Lock
      {0x09, 0}, {0x0A, 0}, {0x0C, 0}, {0x00, 0}, {0x40, 0}, {0x0F, 0},
  };
  for (const auto& c : cases) {
    machine.keyboard().set_shift_flags(c.flags);
    EXPECT_EQ(call("ALTKEY"), Value(c.result)) << int{c.flags};
  }
  EXPECT_EQ(take_trace().back(), "INT 16h AX=0200h");
}

}  // namespace
}  // namespace textvid::testing
