// Real-mode addresses: a segment and a 16-bit offset into it.
#pragma once

#include <cstdint>

namespace textvid::platform {

struct FarPointer {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;

  bool is_null() const { return segment == 0 && offset == 0; }
  // The 20-bit physical address segment * 16 + offset.
  std::uint32_t physical() const { return (std::uint32_t{segment} << 4) + offset; }
  friend bool operator==(FarPointer, FarPointer) = default;
};

inline constexpr std::uint16_t monochrome_segment = 0xB000;
inline constexpr std::uint16_t colour_segment = 0xB800;

}  // namespace textvid::platform
