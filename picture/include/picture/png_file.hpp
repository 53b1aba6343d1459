// Writing a picture as a PNG file.
#pragma once

#include <string>

#include "picture/image.hpp"

namespace textvid::picture {

// Writes `image` to `path` as an 8-bit RGB PNG, replacing the file; throws
// PictureError naming the path when it cannot.
void write_png(const Image& image, const std::string& path);

// The bytes of `image` as an 8-bit RGB PNG file, for a caller that writes
// them where it wants. Throws PictureError when libpng fails.
std::string encode_png(const Image& image);

}  // namespace textvid::picture
