// Reading a PNG back in tests, and colours named as six hex digits.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "display/attribute.hpp"

namespace textvid::testing {

inline std::string hex(display::Rgb c) {
  char text[7];
  std::snprintf(text, sizeof text, "%02X%02X%02X", c.red, c.green, c.blue);
  return text;
}

struct Png {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, rows top to bottom

  std::string pixel(int x, int y) const {
    const auto at = static_cast<std::size_t>((y * width + x) * 3);
    return hex({rgb.at(at), rgb.at(at + 1), rgb.at(at + 2)});
  }
};

// The picture in `path` as 8-bit RGB; an empty Png and a test failure when
// libpng cannot read it.
inline Png read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    ADD_FAILURE() << path << ": " << image.message;
    return {};
  }
  image.format = PNG_FORMAT_RGB;
  Png png{static_cast<int>(image.width), static_cast<int>(image.height),
          std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
  if (!png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr)) {
    ADD_FAILURE() << path << ": " << image.message;
    return {};
  }
  return png;
}

}  // namespace textvid::testing
