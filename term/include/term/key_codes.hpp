// The key codes INKEY returns, as xBase runtimes number them: a character
// is its code page 437 byte, control keys keep their control byte, and the
// keys that have no byte get the codes below.
#pragma once

#include <array>
#include <optional>

#include "term/input_event.hpp"

namespace textvid::term::key {

inline constexpr int enter = 13;
inline constexpr int escape = 27;
inline constexpr int backspace = 8;
inline constexpr int tab = 9;
inline constexpr int shift_tab = 271;

// The cursor keys share their codes with the WordStar control keys
// (Up is Ctrl+E, Home is Ctrl+A, ...), as in every xBase runtime.
inline constexpr int up = 5;
inline constexpr int down = 24;
inline constexpr int left = 19;
inline constexpr int right = 4;
inline constexpr int home = 1;
inline constexpr int end = 6;
inline constexpr int page_up = 18;
inline constexpr int page_down = 3;
inline constexpr int insert = 22;
inline constexpr int del = 7;

// F1 is 28; F2 to F10 are -1 to -9; F11 and F12 are -40 and -41.
std::optional<int> function_key(int number);

// Alt+A to Alt+Z: the scan code of the letter's key plus 256, as the PC
// BIOS reports them, so they follow the keyboard's rows, not the alphabet.
inline constexpr std::array<int, 26> alt_letters = {
    286, 304, 302, 288, 274, 289, 290, 291, 279, 292, 293, 294, 306,
    305, 280, 281, 272, 275, 287, 276, 278, 303, 273, 301, 277, 300,
};

// The code of Alt with `character`: Alt+A to Alt+Z as above, Alt+1 to
// Alt+9 376 to 384 and Alt+0 385 (the top row's scan codes 120 to 129 plus
// 256); none for any other character.
std::optional<int> alt_key(char32_t character);

// The code of a key that has no byte of its own (`code` is its code
// without modifiers: a function, cursor or editing key) with `held`
// pressed, as the PC BIOS reports the combination and INKEY gives it:
// Shift, Ctrl and Alt with F1 to F12 (-10 to -19 and -42, -43; -20 to -29
// and -44, -45; -30 to -39 and -46, -47), Shift+Tab 271, Ctrl+Enter 10,
// Ctrl+Backspace 127, Ctrl with Left, Right, Home, End, PgUp and PgDn (26,
// 2, 29, 23, 31, 30). Alt counts before Ctrl, Ctrl before Shift, as in the
// BIOS; a combination the PC gave no code of its own is the key's own
// code. Never apply it to a typed character: Ctrl+S is 19, as Left is.
int with_modifiers(int code, Modifiers held);

}  // namespace textvid::term::key
