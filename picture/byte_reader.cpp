#include "byte_reader.hpp"

#include "picture/picture_error.hpp"

namespace textvid::picture {

std::uint8_t ByteReader::u8() { return take(1)[0]; }

std::uint16_t ByteReader::u16_le() {
  const auto b = take(2);
  return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

std::uint32_t ByteReader::u32_le() {
  const auto b = take(4);
  return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
         std::uint32_t{b[3]} << 24;
}

std::span<const std::uint8_t> ByteReader::take(std::uint64_t count) {
  // Compared against what is left, so no sum can overflow.
  if (count > bytes_.size() - position_) fail("ends early");
  const auto taken = bytes_.subspan(position_, static_cast<std::size_t>(count));
  position_ += taken.size();
  return taken;
}

void ByteReader::seek(std::uint64_t position) {
  if (position > bytes_.size()) fail("points past its end");
  position_ = static_cast<std::size_t>(position);
}

void ByteReader::fail(const std::string& what) const {
  throw PictureError(name_ + ": not a usable font: " + what + " (at byte " +
                     std::to_string(position_) + " of " + std::to_string(bytes_.size()) + ")");
}

}  // namespace textvid::picture
