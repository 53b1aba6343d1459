// The checks the fuzz target and the soak test rely on: each one catches
// a function that breaks its invariant, and the guards and watched strings
// do what they promise.
#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

#include <string>
#include <vector>

#include "binding/call.hpp"
#include "fuzz/call_session.hpp"
#include "fuzz/checked_module.hpp"
#include "fuzz/guarded_machine.hpp"
#include "fuzz/watched_string.hpp"
#include "input/mouse.hpp"
#include "platform/pc.hpp"
#include "platform/screen_geometry.hpp"
#include "screen/box.hpp"
#include "screen/rectangles.hpp"
#include "screen/text.hpp"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The address sanitizer is detected two ways, through Clang's __has_feature and GCC's
// __SANITIZE_ADDRESS__; either one selects the poisoned-guard branch of the guard test below.
#define TEXTVID_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TEXTVID_ASAN 1
#endif

namespace textvid::fuzz {
namespace {

using binding::Value;

template <class Literal>
Argument value(Literal literal) {
  return {Argument::Kind::value, Value(std::move(literal)), 0};
}
// A by-reference argument naming variable number `variable`; its value starts as a default Value,
// so the MOUSEKEY case can expect its v2 to stay NIL.
Argument by_reference(int variable) { return {Argument::Kind::reference, Value(), variable}; }

struct Call {
  std::string name;
  std::vector<Argument> arguments;
};

// Functions that each break one rule, standing in for the real ones.
void show_and_a_stray_cell() {
  screen::show();
  // The expected fault names B8F9Eh, which is B8000h plus 3998, and 3998 is (24*80+79)*2: the
  // character byte of the bottom-right cell.
  const auto bottom_right = platform::cell_index(24, 79) * platform::bytes_per_cell;
  platform::video_memory().write({0xB800, static_cast<std::uint16_t>(bottom_right)}, 'X');
}
void box_and_a_stray_cell() {
  screen::box();
  // Row 10, column 10 lies outside the BOX case's corners (1,1) to (3,3); (10*80+10)*2 is 1620,
  // the 0654h the expected fault names.
  const auto inside = platform::cell_index(10, 10) * platform::bytes_per_cell;
  platform::video_memory().write({0xB800, static_cast<std::uint16_t>(inside)}, '+');
}
void show_that_edits_its_text() {
  screen::show();
  // Argument 3 is SHOW's text "ab"; overwriting its first byte is reported as "Qb", expected "ab".
  binding::arg_text(3)[0] = 'Q';
}
void save_over_the_nul() {
  screen::save_screen();
  // Index length is the terminating NUL of argument 5; the next case writes one byte further. Both
  // must be reported as a write past its end.
  binding::arg_text(5)[binding::arg_text_length(5)] = 'x';
}
void save_past_the_nul() {
  screen::save_screen();
  binding::arg_text(5)[binding::arg_text_length(5) + 1] = 'x';
}
void hide_twice() {
  input::mouse_hide();
  // The case calls MOUSEFACE first, and one MOUSEHIDE is expected to leave the counter at -2; this
  // second hide drives it to -3.
  input::mouse_hide();
}
void altkey_of_two() { binding::return_int(2); }
void mousekey_storing_a_third() {
  input::mouse_read();
  // Stores 7 into argument 3, the reference to variable 2, which the check expects MOUSEKEY to
  // leave NIL.
  binding::store_int_arg(7, 3);
}
// A native function gets no machine pointer, so each case sets this before its calls and the
// restore case reaches the video through it.
platform::Machine* machine_of_the_case = nullptr;
void restore_that_sets_the_mode() {
  screen::restore_screen();
  machine_of_the_case->video().set_mode(7);
}

TEST(CheckedModule, CatchesEachBrokenRule) {
  const Call show{"SHOW", {value(0), value(0), value("ab"), value(7)}};
  const Call save{"SAVESCR", {value(0), value(0), value(0), value(1), value("....")}};
  const struct {
    binding::NativeFunction rogue;
    std::vector<Call> calls;  // the last one breaks the rule
    std::string fault;
  } cases[] = {
      {show_and_a_stray_cell, {show}, "video memory at B8F9Eh is 58h, expected 20h"},
      {box_and_a_stray_cell,
       {{"BOX", {value(1), value(1), value(3), value(3), value("+-+|+-+|"), value(7)}}},
       "offset 0654h lies outside the box"},
      {show_that_edits_its_text, {show}, "argument 3 is \"Qb\", expected \"ab\""},
      {save_over_the_nul, {save}, "argument 5: a byte past its end was overwritten"},
      {save_past_the_nul, {save}, "argument 5: a byte past its end was overwritten"},
      {hide_twice, {{"MOUSEFACE", {}}, {"MOUSEHIDE", {}}}, "the hide counter is -3, expected -2"},
      {altkey_of_two, {{"ALTKEY", {}}}, "the result is 2, expected 0"},
      {mousekey_storing_a_third,
       {{"MOUSEKEY", {by_reference(0), by_reference(1), by_reference(2)}}},
       "v2 is 7, expected NIL"},
      {restore_that_sets_the_mode,
       {{"RESTSCR", {value(0), value(0), value(0), value(0), value("ab")}}},
       "the machine's mode, shift flags or mouse changed"},
  };
  for (const auto& c : cases) {
    binding::NameTable names = module_name_table();
    // The rogue is registered under the last call's name in a fresh table and module, so no state
    // from an earlier case carries over.
    names.add(c.calls.back().name, c.rogue);
    CheckedModule module(names);
    machine_of_the_case = &module.machine();
    for (std::size_t i = 0; i + 1 < c.calls.size(); ++i) {
      // The earlier calls must pass, which pins the fault on the last call.
      ASSERT_FALSE(module.call(c.calls[i].name, c.calls[i].arguments).fault);
    }
    const Call& last = c.calls.back();
    const CheckedModule::Outcome outcome = module.call(last.name, last.arguments);
    ASSERT_TRUE(outcome.fault) << last.name;
    // Only a substring is compared, so the message may carry more context around it.
    EXPECT_NE(outcome.fault->find(c.fault), std::string::npos) << *outcome.fault;
  }
}

TEST(CheckedModule, AgreesWithTheModuleOnRectanglesThatWrap) {
  const binding::NameTable names = module_name_table();
  CheckedModule module(names);
  // 4000 bytes is 80 columns by 25 rows at two bytes per cell, one whole screen image.
  const Value whole_screen(std::string(4000, 'x'));
  const Call calls[] = {
      {"BOX_ATTR", {value(-32768), value(-32768), value(32767), value(32767), value(0x17)}},
      {"BOX_ATTR", {value(0), value(0), value(999), value(39), value(0x2F)}},  // laps leave gaps
      {"RESTSCR", {value(-3), value(75), value(60), value(90), value(whole_screen)}},
      {"SAVESCR", {value(-3), value(75), value(60), value(90), value(std::string(7999, '.'))}},
      {"BOX", {value(-5), value(-5), value(30000), value(400), value("ABCDEFGHI"), value(0x70)}},
      {"SHOWFORMAT", {value(200), value(-80), value("wrap"), value(32767), value(0x4E)}},
  };
  for (const Call& call : calls) {
    const CheckedModule::Outcome outcome = module.call(call.name, call.arguments);
    // Corners at the i16 extremes, off the screen, or past its edges must give the checker's model
    // and the module the same result.
    EXPECT_FALSE(outcome.fault) << *outcome.fault;
  }
}

TEST(CheckedModule, UnknownNamesAreNotCalled) {
  const binding::NameTable names = module_name_table();
  CheckedModule module(names);
  // Near misses of real names, an empty name and a name with a NUL after a real one (seven bytes)
  // must each match nothing.
  const std::string names_of_nothing[] = {"MOUSEFACES", "", "BOX_ATTRIBUTE",
                                          std::string("ALTKEY\0", 7)};
  for (const std::string& name : names_of_nothing) {
    const CheckedModule::Outcome outcome = module.call(name, {});
    EXPECT_FALSE(outcome.called) << name;
    EXPECT_FALSE(outcome.fault) << name;
  }
  // called holds which function ran, and this name is expected to reach scroll_screen.
  EXPECT_EQ(module.call("FACESCROLLING", {}).called, Function::scroll_screen);
}

TEST(GuardedMachine, GuardsBothSidesOfTheMachine) {
  GuardedMachine guarded;
  auto* const first = reinterpret_cast<unsigned char*>(&guarded.machine());
  unsigned char* const below = first - 1;
  unsigned char* const above = first + sizeof(platform::Machine);
  // The machine begins at the start of its memory window, so the byte before it and the byte just
  // past sizeof(Machine) are the guards.
  EXPECT_EQ(static_cast<void*>(guarded.machine().memory().window().data()), first);
#if defined(TEXTVID_ASAN)
  // Any touch of a guard is reported at once.
  EXPECT_TRUE(__asan_address_is_poisoned(below));
  EXPECT_TRUE(__asan_address_is_poisoned(above));
#else
  // Without the sanitizer, guards_intact compares the guard bytes, so each is cleared, checked,
  // then restored.
  EXPECT_TRUE(guarded.guards_intact());
  for (unsigned char* guard : {below, above}) {
    const unsigned char kept = *guard;
    *guard = 0;
    EXPECT_FALSE(guarded.guards_intact());
    *guard = kept;
  }
  EXPECT_TRUE(guarded.guards_intact());
#endif
}

TEST(WatchedString, KeepsBytesAndLengthAndSeesWritesPastThem) {
  const std::string cases[] = {std::string(), std::string("a\0b", 3), std::string(300, 'z')};
  for (const std::string& bytes : cases) {
    std::string text = bytes;
    watch_spare_capacity(text);
    EXPECT_EQ(text, bytes);
    // Watching must leave at least one spare byte past the size, or a write beyond it could not be
    // seen.
    EXPECT_GT(text.capacity(), text.size());
    EXPECT_TRUE(spare_capacity_intact(text));
    if (!text.empty()) text.back() = 'q';  // its own bytes may change
    EXPECT_TRUE(spare_capacity_intact(text));
    // The last byte of capacity is watched too, not only the one right after the text.
    text.data()[text.capacity() - 1] = 'x';
    EXPECT_FALSE(spare_capacity_intact(text));
  }
}

}  // namespace
}  // namespace textvid::fuzz
