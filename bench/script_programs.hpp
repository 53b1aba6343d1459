// The programs the VM benchmarks run, each in Clipper and in Lua 5.4, written as each language's
// programmers would.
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
inline constexpr int block_passes = 1'000'000;
inline constexpr int private_passes = 10'000'000;
inline constexpr int load_blocks = 1'000;  // of 10 lines each
inline constexpr int load_lines = load_blocks * 10;

// `text` with every `$` replaced by `number`.
inline std::string with(std::string_view text, int number) {
  std::string out;
  for (char c : text) out += c == '$' ? std::to_string(number) : std::string(1, c);
  return out;
}

inline std::vector<ScriptProgram> script_programs() {
  std::vector<ScriptProgram> programs;
  programs.push_back({cases::script_numeric,
                      with(R"(LOCAL s := 0, i
FOR i := 1 TO $
  IF (i * 7 + 3) % 11 - 5 < 2
    s := s + 1
  ENDIF
NEXT
)",
                           numeric_passes),
                      with(R"(local s = 0
for i = 1, $ do
  if (i * 7 + 3) % 11 - 5 < 2 then
    s = s + 1
  end
end
)",
                           numeric_passes),
                      numeric_passes});
  programs.push_back({cases::script_calls,
                      with(R"(LOCAL s := 0, i
FOR i := 1 TO $
  s := Add(s, i)
NEXT
FUNCTION Add(a, b)
RETURN a + b
)",
                           call_passes),
                      with(R"(local function add(a, b)
  return a + b
end
local s = 0
for i = 1, $ do
  s = add(s, i)
end
)",
                           call_passes),
                      call_passes});
  programs.push_back({cases::script_strings,
                      with(R"(LOCAL s := "", i
FOR i := 1 TO $
  s := s + SUBSTR("abcdefghij", i % 10 + 1, 1)
  IF LEN(s) >= 200
    s := ""
  ENDIF
NEXT
)",
                           string_passes),
                      with(R"(local s = ""
for i = 1, $ do
  s = s .. string.sub("abcdefghij", i % 10 + 1, i % 10 + 1)
  if #s >= 200 then
    s = ""
  end
end
)",
                           string_passes),
                      string_passes});
  programs.push_back({cases::script_blocks,
                      with(R"(LOCAL s := 0, i, bNext := {|n| n + 1}
FOR i := 1 TO $
  s := Eval(bNext, i)
NEXT
)",
                           block_passes),
                      with(R"(local s = 0
local next_one = function(n) return n + 1 end
for i = 1, $ do
  s = next_one(i)
end
)",
                           block_passes),
                      block_passes});
  // The PRIVATE is the caller's; the called routine reads it as an
  // undeclared name, and Lua reads a global.
  programs.push_back({cases::script_private,
                      with(R"(PRIVATE nRate := 3
Total()
FUNCTION Total()
LOCAL s := 0, i
FOR i := 1 TO $
  s := s + nRate
NEXT
RETURN s
)",
                           private_passes),
                      with(R"(rate = 3
local function total()
  local s = 0
  for i = 1, $ do
    s = s + rate
  end
  return s
end
total()
)",
                           private_passes),
                      private_passes});
  ScriptProgram load{cases::script_load, "", "", load_lines, true};
  for (int block = 0; block < load_blocks; ++block) {
    load.textvid += with(R"(x$ := $
name := "Bello $"
IF x$ > 2
  y := x$ * 3 + 1
ELSE
  y := SUBSTR(name, 1, 2)
ENDIF
FOR i := 1 TO 10
  t := t + i
NEXT
)",
                         block);
    load.lua += with(R"(x$ = $
name = "Bello $"
if x$ > 2 then
  y = x$ * 3 + 1
else
  y = string.sub(name, 1, 2)
end
for i = 1, 10 do
  t = t + i
end
)",
                     block);
  }
  programs.push_back(std::move(load));
  return programs;
}

}  // namespace textvid::bench
