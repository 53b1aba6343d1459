// What a headless run's INKEY answers, as --keys gives it: key codes and
// names, typed text, the mouse and Alt at their place in the sequence,
// checkpoints, and the run's end once the input is spent.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "run_textvid.hpp"

namespace textvid::testing {
namespace {

using Args = std::vector<std::string>;

// Prints each key INKEY(0) returns until Esc.
const std::string echo_keys =
    "k := INKEY(0)\n"
    "DO WHILE k != 27\n"
    "  ? LTRIM(STR(k))\n"
    "  k := INKEY(0)\n"
    "ENDDO\n";

CommandResult run_keys(const std::string& keys, const std::string& script, Args more = {}) {
  Args arguments = {"run", "--headless", "--dump", "none", "--keys", keys};
  arguments.insert(arguments.end(), more.begin(), more.end());
  arguments.push_back("-");
  return run_textvid(arguments, script);
}

TEST(KeySequence, NamesAndTextGiveTheirCodes) {
  const struct {
    std::string keys;
    std::string printed;
  } cases[] = {
      {"13,0x1C,-1,Esc", "13\n28\n-1\n"},
      {"Enter,enter,ENTER,Tab,Backspace,Space,Esc", "13\n13\n13\n9\n8\n32\n"},
      {"Up,Down,Left,Right,Home,End,PgUp,PgDn,Ins,Del,Esc", "5\n24\n19\n4\n1\n6\n18\n3\n22\n7\n"},
      {"F1,F2,F10,F11,F12,Esc", "28\n-1\n-9\n-40\n-41\n"},
      {"Shift+F1,Shift+F10,Ctrl+F1,Ctrl+F10,Alt+F1,Alt+F10,Esc", "-10\n-19\n-20\n-29\n-30\n-39\n"},
      {"Alt+P,alt+x,Alt+Q,Alt+A,Alt+Z,Alt+1,Alt+9,Alt+0,Esc",
       "281\n301\n272\n286\n300\n376\n384\n385\n"},
      {"Ctrl+A,Ctrl+Z,Ctrl+PgUp,Ctrl+PgDn,Ctrl+Home,Ctrl+End,Ctrl+Left,Ctrl+Right,Ctrl+Enter,"
       "Shift+Tab,Esc",
       "1\n26\n31\n30\n29\n23\n26\n2\n10\n271\n"},
      // Modifiers in any order and case; F11 and F12 with each.
      {"Shift+F11,Ctrl+F12,Alt+F11,alt+ctrl+F12,Ctrl+Backspace,Esc", "-42\n-45\n-46\n-47\n127\n"},
      // Text: each character its code page 437 byte, commas and blanks typed.
      {"\"Bé, x\",Enter,\"\",Esc", "66\n130\n44\n32\n120\n13\n"},
  };
  for (const auto& c : cases) {
    const CommandResult run = run_keys(c.keys, echo_keys);
    EXPECT_EQ(run.status, 0) << c.keys << "\n" << run.err;
    EXPECT_EQ(run.out, c.printed) << c.keys;
  }
}

// The key names of --keys for inkey.ch's K_ constants, by the pattern of
// their names; empty for a constant the pattern does not cover.
std::string key_name_of(std::string constant) {
  static const std::map<std::string, std::string> keys = {
      {"UP", "Up"},     {"DOWN", "Down"},   {"LEFT", "Left"},    {"RIGHT", "Right"},
      {"HOME", "Home"}, {"END", "End"},     {"PGUP", "PgUp"},    {"PGDN", "PgDn"},
      {"INS", "Ins"},   {"DEL", "Del"},     {"BS", "Backspace"}, {"TAB", "Tab"},
      {"ESC", "Esc"},   {"ENTER", "Enter"}, {"RETURN", "Enter"}, {"SPACE", "Space"},
      {"RET", "Enter"},
  };
  std::string prefix;
  for (const auto& [written, name] :
       {std::pair{"SH_", "Shift+"}, {"CTRL_", "Ctrl+"}, {"ALT_", "Alt+"}}) {
    if (constant.starts_with(written)) {
      prefix = name;
      constant.erase(0, std::string(written).size());
    }
  }
  if (const auto key = keys.find(constant); key != keys.end()) return prefix + key->second;
  if (std::regex_match(constant, std::regex("F[0-9]+|[A-Z0-9]"))) return prefix + constant;
  return "";
}

// inkey.ch, which scripts include, and the codes INKEY gives for the keys
// it names are one table: every key constant reads back as the code the
// named key gets.
TEST(KeySequence, InkeyChNamesTheCodesKeysGet) {
  std::ifstream header(TEXTVID_INKEY_CH);
  ASSERT_TRUE(header) << TEXTVID_INKEY_CH;
  const std::regex define(R"(#define\s+K_(\w+)\s+(-?\d+).*)");
  std::string keys, script = "#include \"inkey.ch\"\n";
  int constants = 0;
  for (std::string line; std::getline(header, line);) {
    std::smatch match;
    if (!std::regex_match(line, match, define)) continue;
    const std::string name = key_name_of(match[1]);
    ASSERT_FALSE(name.empty()) << "K_" << match[1] << ": which key is it?";
    keys += (keys.empty() ? "" : ",") + name;
    const std::string constant = "K_" + std::string(match[1]);
    script += "k := INKEY(0)\nIF k != " + constant + "\n  ? \"" + constant + " is \", " + constant +
              ", \"but " + name + " gives\", k\nENDIF\n";
    ++constants;
  }
  ASSERT_GT(constants, 100);
  const CommandResult run = run_keys(keys, script);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
}

TEST(KeySequence, WhatDoesNotReadIsRefusedByName) {
  const struct {
    std::string keys;
    std::string error;
  } cases[] = {
      {"13,Foo", "--keys: unknown key 'Foo'"},
      {"F13", "unknown key 'F13'"},
      {"F01", "unknown key 'F01'"},
      {"Ctrl+Up", "unknown key 'Ctrl+Up'"},  // the PC gave it no code of its own
      {"Shift+A", "unknown key 'Shift+A'"},
      {"Ctrl+Ctrl+A", "unknown key 'Ctrl+Ctrl+A'"},
      {"Alt+Ctrl+A", "unknown key 'Alt+Ctrl+A'"},
      {"Alt+", "unknown key 'Alt+'"},
      {"13,", "an empty item"},
      {"13,,27", "an empty item"},
      {"\"abc", "a \" is not closed"},
      {"\"abc\"d", "a comma must follow the closing \""},
      {"\"€\"", "a character code page 437 lacks"},
      {"Click@25:0", "from 0 to 24, not 25"},
      {"Click@0:80", "from 0 to 79, not 80"},
      {"Click@-1:0", "from 0 to 24, not -1"},
      {"Click@3", "is not VERB@ROW:COL[:BUTTON]"},
      {"Click@3:4:thumb", "the button is left, right or middle"},
      {"Hover@3:4", "Move, Press, Release or Click"},
      {"1,--2", "--keys takes a whole number"},
  };
  std::string snaps = "snap";
  for (int i = 1; i < 1000; ++i) snaps += ",snap";
  EXPECT_EQ(run_keys(snaps + ",Esc", echo_keys).status, 0);
  const CommandResult too_many = run_keys(snaps + ",snap,Esc", echo_keys);
  EXPECT_EQ(too_many.status, 2);
  EXPECT_NE(too_many.err.find("--keys: more than 1000 snaps"), std::string::npos) << too_many.err;
  std::string keys = "13";
  for (int i = 1; i < 1000; ++i) keys += ",13";
  EXPECT_EQ(run_keys(keys + ",Esc", echo_keys, {"--snap-every-key"}).status, 2);
  EXPECT_EQ(run_keys(keys, echo_keys, {"--snap-every-key", "--end-when-input-spent"}).status, 0);
  for (const auto& c : cases) {
    const CommandResult run = run_keys(c.keys, echo_keys);
    EXPECT_EQ(run.status, 2) << c.keys;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << c.keys << ": " << run.err;
    EXPECT_EQ(run.out, "");
  }
}

// A list that polls, as the application's screens do: INKEY(0.1), the
// mouse and Alt read on every pass.
const std::string polling =
    "r := 0\n"
    "c := 0\n"
    "seen := \"\"\n"
    "DO WHILE .T.\n"
    "  k := INKEY(0.1)\n"
    "  now := STR(MOUSEKEY(@r, @c), 1) + \"@\" + LTRIM(STR(r)) + \":\" + LTRIM(STR(c)) + \" alt \" "
    "+ STR(ALTKEY(), 1)\n"
    "  IF !(now == seen) .OR. k != 0\n"
    "    ? now, LTRIM(STR(k))\n"
    "    seen := now\n"
    "  ENDIF\n"
    "  IF k == 27\n"
    "    QUIT\n"
    "  ENDIF\n"
    "ENDDO\n";

TEST(KeySequence, MouseAndAltTakeTheirPlaceInTheSequence) {
  const CommandResult run = run_keys(
      "Move@2:3,Press@4:5,Release@4:5,65,Click@24:79:right,Click@1:1:middle,AltDown,66,AltUp,Esc",
      polling);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "0@2:3 alt 0 0\n"  // the first pass took the first step
            "1@4:5 alt 0 0\n"
            "0@4:5 alt 0 0\n"
            "0@4:5 alt 0 65\n"
            "2@24:79 alt 0 0\n"
            "0@24:79 alt 0 0\n"
            "4@1:1 alt 0 0\n"
            "0@1:1 alt 0 0\n"
            "0@1:1 alt 1 0\n"
            "0@1:1 alt 1 66\n"
            "0@1:1 alt 0 0\n"
            "0@1:1 alt 0 27\n");

  // INKEY(0) waits for a key: the mouse steps before it happen, unseen.
  const CommandResult waiting = run_keys(
      "Click@7:8,AltDown,65", "r := 0\nc := 0\n? INKEY(0), MOUSEKEY(@r, @c), r, c, ALTKEY()\n");
  EXPECT_EQ(waiting.out, "        65          0          7          8          1\n") << waiting.err;
}

TEST(KeySequence, EndingWhenInputIsSpent) {
  const struct {
    std::string name, script;
  } waits[] = {
      {"INKEY(0)", "SHOW(0, 0, \"shown\", 7)\nINKEY(0)\nSHOW(0, 0, \"after\", 7)\n"},
      {"an INKEY(0.1) loop",
       "SHOW(0, 0, \"shown\", 7)\nDO WHILE INKEY(0.1) != 27\nENDDO\nSHOW(0, 0, \"after\", 7)\n"},
      // Polling without a wait: ended after many answers of 0 in a row, so
      // that it does not run into the step limit.
      {"an INKEY() loop",
       "SHOW(0, 0, \"shown\", 7)\nDO WHILE INKEY() != 27\nENDDO\nSHOW(0, 0, \"after\", 7)\n"},
      // A keyboard drained with INKEY() before the screen is drawn is not
      // a wait.
      {"a drain first",
       "DO WHILE INKEY() != 0\nENDDO\nSHOW(0, 0, \"shown\", 7)\nINKEY(0)\nSHOW(0, 0, \"after\", "
       "7)\n"},
  };
  for (const auto& c : waits) {
    const CommandResult run = run_textvid(
        {"run", "--headless", "--end-when-input-spent", "--max-steps", "100000", "-"}, c.script);
    EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_TRUE(run.out.starts_with("shown ")) << c.name << ": " << run.out;
  }
  // Without the option, a wait past the keys is still an error.
  const CommandResult waiting = run_textvid({"run", "--headless", "-"}, waits[0].script);
  EXPECT_EQ(waiting.status, 1);
  EXPECT_NE(waiting.err.find("INKEY(0) waits for a key, and no --keys are left"),
            std::string::npos);
}

TEST(KeySequence, SnapDumpsTheScreenWhereTheScriptNextAsksForInput) {
  const std::string script =
      "SHOW(0, 0, \"list\", 7)\n"
      "INKEY(0)\n"
      "SHOW(1, 0, \"card\", 7)\n"
      "INKEY(0)\n"
      "SHOW(1, 0, \"    \", 7)\n";
  const CommandResult run =
      run_textvid({"run", "--headless", "--keys", "snap,Enter,snap,Esc,snap", "-"}, script);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string blank(80, ' ');
  const std::string rest = [&] {
    std::string rows;
    for (int i = 0; i < 23; ++i) rows += blank + "\n";
    return rows;
  }();
  const std::string list = "list" + blank.substr(4) + "\n";
  const std::string card = "card" + blank.substr(4) + "\n";
  // Before Enter; after it, the card open; after Esc (the script ended,
  // so its final screen); then the final screen itself.
  EXPECT_EQ(run.out, list + blank + "\n" + rest + list + card + rest + list + blank + "\n" + rest +
                         list + blank + "\n" + rest);

  // A checkpoint after each key: the same screens.
  const CommandResult every = run_textvid(
      {"run", "--headless", "--keys", "snap,Enter,Esc", "--snap-every-key", "-"}, script);
  EXPECT_EQ(every.out, run.out);

  const CommandResult png = run_textvid(
      {"run", "--headless", "--keys", "snap", "--dump", "png", "--output", "x.png", "-"}, script);
  EXPECT_EQ(png.status, 2);
  EXPECT_NE(png.err.find("--dump png holds one screen"), std::string::npos) << png.err;
}

TEST(KeySequence, TheMachineRefusesWhatItCannotHave) {
  const struct {
    Args arguments;
    std::string error;
  } cases[] = {
      {{"--mode", "1"}, "--mode takes 2, 3 or 7 (the 80x25 text modes), not 1"},
      {{"--mode", "13"}, "not 13"},
      {{"--mode", "99"}, "not 99"},
      {{"--mouse", "640,0,0"}, "--mouse takes a number from 0 to 639, not 640"},
      {{"--mouse", "0,200,0"}, "--mouse takes a number from 0 to 199, not 200"},
      {{"--mouse", "700,500,1"}, "not 700"},
      {{"--mouse", "0,0,8"}, "--mouse takes a number from 0 to 7, not 8"},
  };
  for (const auto& c : cases) {
    Args arguments = {"run", "--headless"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.push_back("-");
    const CommandResult run = run_textvid(arguments, "? 1\n");
    EXPECT_EQ(run.status, 2) << c.error;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
  }
  for (const char* mode : {"2", "3", "7"}) {
    EXPECT_EQ(run_textvid({"run", "--headless", "--mode", mode, "-"}, "? 1\n").status, 0) << mode;
  }
}

}  // namespace
}  // namespace textvid::testing
