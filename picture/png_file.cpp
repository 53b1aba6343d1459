#include "picture/png_file.hpp"

#include <png.h>

#include "picture/picture_error.hpp"

namespace textvid::picture {
namespace {

// libpng's simplified interface keeps its longjmp error handling inside
// the library, so no C++ frame is ever jumped over.
png_image rgb_header(const Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width());
  png.height = static_cast<png_uint_32>(image.height());
  png.format = PNG_FORMAT_RGB;
  return png;
}

png_int_32 stride(const Image& image) {
  return static_cast<png_int_32>(image.width() * Image::channels);
}

[[noreturn]] void fail(png_image& png, const std::string& what) {
  const std::string why = png.message;
  png_image_free(&png);
  throw PictureError(what + ": " + why);
}

}  // namespace

void write_png(const Image& image, const std::string& path) {
  png_image png = rgb_header(image);
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.bytes().data(), stride(image),
                               nullptr)) {
    fail(png, "cannot write the picture " + path);
  }
}

std::string encode_png(const Image& image) {
  png_image png = rgb_header(image);
  // The first call measures, the second fills.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.bytes().data(), stride(image),
                                 nullptr)) {
    fail(png, "cannot encode the picture");
  }
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.bytes().data(), stride(image),
                                 nullptr)) {
    fail(png, "cannot encode the picture");
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace textvid::picture
