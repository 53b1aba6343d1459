#include "picture/png_file.hpp"

#include <png.h>

#include "picture/picture_error.hpp"

namespace textvid::picture {

void write_png(const Image& image, const std::string& path) {
  // libpng's simplified interface keeps its longjmp error handling inside
  // the library, so no C++ frame is ever jumped over.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width());
  png.height = static_cast<png_uint_32>(image.height());
  png.format = PNG_FORMAT_RGB;
  const auto stride = static_cast<png_int_32>(image.width() * Image::channels);
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.bytes().data(), stride, nullptr)) {
    const std::string why = png.message;
    png_image_free(&png);
    throw PictureError("cannot write the picture " + path + ": " + why);
  }
}

}  // namespace textvid::picture
