// Clipper's colour strings: up to five settings between commas (standard,
// enhanced, border, background, unselected), each a foreground/background
// pair of letters (N B G BG R RB GR W, U underline, I inverse, X blank)
// or of numbers ("1/7"), with + (intense) and * (blinking) anywhere in
// the pair. The one parser of them, and the text SETCOLOR() gives back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace textvid::crt {

enum class ColorSlot : std::uint8_t { standard, enhanced, border, background, unselected };
inline constexpr std::size_t color_slots = 5;

// One attribute byte per setting, background * 16 + foreground.
struct ColorSet {
  std::array<std::uint8_t, color_slots> attributes{};
  std::uint8_t operator[](ColorSlot slot) const {
    return attributes[static_cast<std::size_t>(slot)];
  }
  friend bool operator==(const ColorSet&, const ColorSet&) = default;
};

// W/N,N/W,N/N,N/N,N/W: what a run starts with and SETCOLOR("") restores.
ColorSet default_colors();

// `text` applied over `previous`: each setting the text gives replaces
// its slot, an empty one (",,") keeps the slot's value, settings past the
// fifth are ignored. An empty text restores default_colors().
ColorSet parse_colors(std::string_view text, const ColorSet& previous);

// One pair as an attribute: the foreground, then after a slash the
// background (none: black). Letters add their colour bits (so GB is BG);
// numbers are taken whole, their low four bits; a character of neither
// kind is passed over. + sets the foreground's intensity (bit 3) and *
// the blink bit (bit 7), on whichever side they stand.
std::uint8_t parse_color_pair(std::string_view pair);

// The pair in letters, as SETCOLOR() reports it: "W+/B", "N/W", "*GR/N".
std::string color_pair_text(std::uint8_t attribute);
// The whole set: five pairs between commas.
std::string color_text(const ColorSet& colors);

}  // namespace textvid::crt
