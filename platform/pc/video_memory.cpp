#include "platform/video_memory.hpp"

#include <algorithm>
#include <cassert>

namespace textvid::platform {

VideoMemory::VideoMemory() {
  for (std::size_t i = 0; i < bytes_.size(); i += 2) {
    bytes_[i] = 0x20;
    bytes_[i + 1] = 0x07;
  }
}

VideoMemory::Split VideoMemory::map(FarPointer start, std::size_t length) {
  assert(start.offset + length <= 0x10000);
  const std::uint32_t first = start.physical();
  const std::uint32_t end = first + static_cast<std::uint32_t>(length);
  constexpr std::uint32_t window_end = window_start + window_size;
  const std::uint32_t inside_first = std::max(first, window_start);
  const std::uint32_t inside_end = std::min(end, window_end);
  Split split;
  split.before = first < window_start ? std::min(end, window_start) - first : 0;
  if (inside_end > inside_first) {
    split.inside = std::span(bytes_).subspan(inside_first - window_start,
                                             inside_end - inside_first);
  }
  return split;
}

std::uint8_t VideoMemory::read(FarPointer address) {
  const Split split = map(address, 1);
  return split.inside.empty() ? open_bus : split.inside[0];
}

void VideoMemory::write(FarPointer address, std::uint8_t byte) {
  const Split split = map(address, 1);
  if (!split.inside.empty()) split.inside[0] = byte;
}

}  // namespace textvid::platform
