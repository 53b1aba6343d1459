// Where the screen font lives on the machine, and loading it at run time.
#pragma once

#include <string>

#include "picture/font.hpp"

namespace textvid::picture {

// A font file and the Debian package that installs it.
struct FontSource {
  std::string path;
  std::string package;
};

// The PC's 8x16 VGA font with every glyph of code page 437.
const FontSource& pc_font_source();

// The font at `source.path`, gzip-compressed or plain. Throws PictureError
// naming the path, and the package to install when the file is missing.
Font load_font(const FontSource& source);

// pc_font_source() loaded once, on first use.
const Font& pc_font();

}  // namespace textvid::picture
