// Reads a fuzz input front to back as the values a session is made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace textvid::fuzz {

// Past the end every read gives zeros (and empty strings), so any input,
// however short, decodes to something.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool empty() const { return next_ == bytes_.size(); }
  std::uint8_t byte();
  std::uint16_t word();                  // low byte first
  double raw_double();                   // eight bytes as an IEEE double, NaNs and all
  std::string text(std::size_t length);  // up to `length` bytes as they are

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t next_ = 0;
};

}  // namespace textvid::fuzz
