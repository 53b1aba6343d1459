#include "term/key_codes.hpp"

namespace textvid::term::key {

std::optional<int> function_key(int number) {
  if (number == 1) return 28;
  if (number >= 2 && number <= 10) return 1 - number;
  if (number == 11 || number == 12) return -29 - number;
  return std::nullopt;
}

std::optional<int> alt_key(char32_t character) {
  if (character >= U'a' && character <= U'z') return alt_letters[character - U'a'];
  if (character >= U'A' && character <= U'Z') return alt_letters[character - U'A'];
  if (character == U'0') return 385;
  if (character >= U'1' && character <= U'9') return static_cast<int>(character - U'1') + 376;
  return std::nullopt;
}

namespace {

// The keys besides F1 to F12 that have codes of their own with a
// modifier; 0 where the combination has none.
struct Combinations {
  int code, shift, ctrl;
};
constexpr std::array<Combinations, 9> combinations = {{
    {tab, shift_tab, 0},
    {enter, 0, 10},
    {backspace, 0, 127},
    {left, 0, 26},
    {right, 0, 2},
    {home, 0, 29},
    {end, 0, 23},
    {page_up, 0, 31},
    {page_down, 0, 30},
}};

// F1 to F12 as 1 to 12; 0 for any other code.
int function_number(int code) {
  for (int number = 1; number <= 12; ++number)
    if (function_key(number) == code) return number;
  return 0;
}

}  // namespace

int with_modifiers(int code, Modifiers held) {
  if (const int number = function_number(code); number != 0) {
    // Each modifier's codes run on from the last, F11 and F12 after all.
    const int layer = held.alt ? 3 : held.ctrl ? 2 : held.shift ? 1 : 0;
    if (layer == 0) return code;
    return number <= 10 ? -10 * layer + 1 - number : -40 - 2 * layer - (number - 11);
  }
  for (const Combinations& keys : combinations) {
    if (keys.code != code) continue;
    if (held.alt) return code;
    const int combined = held.ctrl ? keys.ctrl : held.shift ? keys.shift : 0;
    return combined != 0 ? combined : code;
  }
  return code;
}

}  // namespace textvid::term::key
