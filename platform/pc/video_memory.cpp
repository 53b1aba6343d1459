#include "platform/video_memory.hpp"

namespace textvid::platform {

VideoMemory::VideoMemory() {
  for (std::size_t i = 0; i < bytes_.size(); i += 2) {
    bytes_[i] = 0x20;
    bytes_[i + 1] = 0x07;
  }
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
