// An RGB picture, 8 bits a channel, rows top to bottom.
#pragma once

#include <cstdint>
#include <vector>

#include "display/attribute.hpp"

namespace textvid::picture {

class Image {
 public:
  static constexpr int channels = 3;  // red, green, blue

  // Black, `width` x `height` pixels; both positive.
  Image(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // x in [0, width), y in [0, height).
  display::Rgb pixel(int x, int y) const;
  void set_pixel(int x, int y, display::Rgb colour);
  // width * channels bytes a row, height rows.
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::size_t offset(int x, int y) const;

  int width_;
  int height_;
  std::vector<std::uint8_t> bytes_;
};

// `left` and `right` next to each other, a grey bar between: what a failing
// screen comparison shows, expected on the left. Heights must agree.
Image side_by_side(const Image& left, const Image& right);

}  // namespace textvid::picture
