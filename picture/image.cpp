#include "picture/image.hpp"

#include <cassert>

namespace textvid::picture {
namespace {

constexpr int separator_width = 16;
constexpr display::Rgb separator_colour{0x80, 0x80, 0x80};  // in no palette

}  // namespace

Image::Image(int width, int height)
    : width_(width),
      height_(height),
      bytes_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * channels) {
  assert(width > 0 && height > 0);
}

std::size_t Image::offset(int x, int y) const {
  assert(x >= 0 && x < width_ && y >= 0 && y < height_);
  return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
          static_cast<std::size_t>(x)) *
         channels;
}

display::Rgb Image::pixel(int x, int y) const {
  const std::size_t at = offset(x, y);
  return {bytes_[at], bytes_[at + 1], bytes_[at + 2]};
}

void Image::set_pixel(int x, int y, display::Rgb colour) {
  const std::size_t at = offset(x, y);
  bytes_[at] = colour.red;
  bytes_[at + 1] = colour.green;
  bytes_[at + 2] = colour.blue;
}

Image side_by_side(const Image& left, const Image& right) {
  assert(left.height() == right.height());
  Image both(left.width() + separator_width + right.width(), left.height());
  for (int y = 0; y < both.height(); ++y) {
    for (int x = 0; x < left.width(); ++x) both.set_pixel(x, y, left.pixel(x, y));
    for (int x = 0; x < separator_width; ++x) {
      both.set_pixel(left.width() + x, y, separator_colour);
    }
    for (int x = 0; x < right.width(); ++x) {
      both.set_pixel(left.width() + separator_width + x, y, right.pixel(x, y));
    }
  }
  return both;
}

}  // namespace textvid::picture
