#include "byte_reader.hpp"

#include <algorithm>
#include <bit>

namespace textvid::fuzz {

std::uint8_t ByteReader::byte() { return empty() ? 0 : bytes_[next_++]; }

std::uint16_t ByteReader::word() {
  const std::uint8_t low = byte();
  return static_cast<std::uint16_t>(low | (byte() << 8));
}

double ByteReader::raw_double() {
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= std::uint64_t{byte()} << (8 * i);
  return std::bit_cast<double>(bits);
}

std::string ByteReader::text(std::size_t length) {
  const std::size_t taken = std::min(length, bytes_.size() - next_);
  std::string result(reinterpret_cast<const char*>(bytes_.data() + next_), taken);
  next_ += taken;
  return result;
}

}  // namespace textvid::fuzz
