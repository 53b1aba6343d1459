// The programs the interpreter benchmarks run, each in textvid's script
// language and in Lua 5.4, written as each language's programmers would.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cases.hpp"

namespace textvid::bench {

struct ScriptProgram {
  Case benchmark_case;
  std::string textvid;
  std::string lua;
  int passes = 1;          // loop passes, or lines for the load case
  bool load_only = false;  // time loading the text, not running it
};

inline constexpr int numeric_passes = 10'000'000;
inline constexpr int call_passes = 1'000'000;
inline constexpr int string_passes = 1'000'000;
inline constexpr int load_blocks = 1'000;  // of 10 lines each
inline constexpr int load_lines = load_blocks * 10;

inline std::vector<ScriptProgram> script_programs() {
  std::vector<ScriptProgram> programs;
  const std::string numeric = std::to_string(numeric_passes);
  programs.push_back({cases::script_numeric,
                      "s := 0\n"
                      "FOR i := 1 TO " + numeric + "\n"
                      "  IF (i * 7 + 3) % 11 - 5 < 2\n"
                      "    s := s + 1\n"
                      "  ENDIF\n"
                      "NEXT\n",
                      "local s = 0\n"
                      "for i = 1, " + numeric + " do\n"
                      "  if (i * 7 + 3) % 11 - 5 < 2 then\n"
                      "    s = s + 1\n"
                      "  end\n"
                      "end\n",
                      numeric_passes});
  const std::string calls = std::to_string(call_passes);
  programs.push_back({cases::script_calls,
                      "s := 0\n"
                      "FOR i := 1 TO " + calls + "\n"
                      "  s := Add(s, i)\n"
                      "NEXT\n"
                      "FUNCTION Add(a, b)\n"
                      "RETURN a + b\n",
                      "local function add(a, b)\n"
                      "  return a + b\n"
                      "end\n"
                      "local s = 0\n"
                      "for i = 1, " + calls + " do\n"
                      "  s = add(s, i)\n"
                      "end\n",
                      call_passes});
  const std::string strings = std::to_string(string_passes);
  programs.push_back({cases::script_strings,
                      "s := \"\"\n"
                      "FOR i := 1 TO " + strings + "\n"
                      "  s := s + SUBSTR(\"abcdefghij\", i % 10 + 1, 1)\n"
                      "  IF LEN(s) >= 200\n"
                      "    s := \"\"\n"
                      "  ENDIF\n"
                      "NEXT\n",
                      "local s = \"\"\n"
                      "for i = 1, " + strings + " do\n"
                      "  s = s .. string.sub(\"abcdefghij\", i % 10 + 1, i % 10 + 1)\n"
                      "  if #s >= 200 then\n"
                      "    s = \"\"\n"
                      "  end\n"
                      "end\n",
                      string_passes});
  ScriptProgram load{cases::script_load, "", "", load_lines, true};
  for (int block = 0; block < load_blocks; ++block) {
    const std::string n = std::to_string(block);
    load.textvid += "x" + n + " := " + n + "\n"
                    "name := \"Bello " + n + "\"\n"
                    "IF x" + n + " > 2\n"
                    "  y := x" + n + " * 3 + 1\n"
                    "ELSE\n"
                    "  y := SUBSTR(name, 1, 2)\n"
                    "ENDIF\n"
                    "FOR i := 1 TO 10\n"
                    "  t := t + i\n"
                    "NEXT\n";
    load.lua += "x" + n + " = " + n + "\n"
                "name = \"Bello " + n + "\"\n"
                "if x" + n + " > 2 then\n"
                "  y = x" + n + " * 3 + 1\n"
                "else\n"
                "  y = string.sub(name, 1, 2)\n"
                "end\n"
                "for i = 1, 10 do\n"
                "  t = t + i\n"
                "end\n";
  }
  programs.push_back(std::move(load));
  return programs;
}

}  // namespace textvid::bench
