#include "display/attribute.hpp"

namespace textvid::display {

const std::array<Rgb, 16> palette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

Look colour_look(std::uint8_t attribute) {
  return {.foreground = static_cast<std::uint8_t>(attribute & 0x0F),
          .background = static_cast<std::uint8_t>((attribute >> 4) & 0x07),
          .blink = (attribute & 0x80) != 0};
}

Look monochrome_look(std::uint8_t attribute) {
  constexpr std::uint8_t black = 0, normal = 7, intense = 15;
  const bool blink = (attribute & 0x80) != 0;
  const bool bright = (attribute & 0x08) != 0;
  const int foreground = attribute & 0x07;
  const int background = (attribute >> 4) & 0x07;
  if (foreground == 0 && background == 0) return {black, black, blink, false};
  if (foreground == 0 && background == 7) return {black, normal, blink, false};
  return {bright ? intense : normal, black, blink, foreground == 1};
}

Look look(std::uint8_t attribute, int mode) {
  return mode == 7 ? monochrome_look(attribute) : colour_look(attribute);
}

}  // namespace textvid::display
