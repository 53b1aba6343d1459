// The keyboard's shift flags as INT 16h function 02h returns them in AL.
#pragma once

#include <cstdint>

namespace textvid::platform::shift_flag {

inline constexpr std::uint8_t right_shift = 0x01;
inline constexpr std::uint8_t left_shift = 0x02;
inline constexpr std::uint8_t ctrl = 0x04;
inline constexpr std::uint8_t alt = 0x08;
inline constexpr std::uint8_t scroll_lock = 0x10;
inline constexpr std::uint8_t num_lock = 0x20;
inline constexpr std::uint8_t caps_lock = 0x40;
inline constexpr std::uint8_t insert = 0x80;

// The keys held down; the other four bits are lock and insert states.
inline constexpr std::uint8_t shift_keys = right_shift | left_shift | ctrl | alt;

}  // namespace textvid::platform::shift_flag
