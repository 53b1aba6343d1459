// Bounds-checked reading of a font file's bytes: every read of font data goes
// through here, and a read past the end throws instead of touching memory
// beyond the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

namespace textvid::picture {

class ByteReader {
 public:
  // `bytes` must outlive the reader; `name` labels errors (a file's path).
  ByteReader(std::span<const std::uint8_t> bytes, std::string name)
      : bytes_(bytes), name_(std::move(name)) {}

  std::uint8_t u8();
  std::uint16_t u16_le();
  std::uint32_t u32_le();
  // The next `count` bytes; the span points into the reader's buffer.
  std::span<const std::uint8_t> take(std::uint64_t count);
  // Moves to `position` from the start; past the end throws.
  void seek(std::uint64_t position);

  std::size_t position() const { return position_; }
  bool at_end() const { return position_ == bytes_.size(); }

  // A PictureError naming the data and the position: for checks of content.
  [[noreturn]] void fail(const std::string& what) const;

 private:
  std::span<const std::uint8_t> bytes_;
  std::string name_;
  std::size_t position_ = 0;  // invariant: position_ <= bytes_.size()
};

}  // namespace textvid::picture
