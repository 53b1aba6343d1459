#include "picture/font_file.hpp"

#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "picture/picture_error.hpp"
#include "picture/psf.hpp"

namespace textvid::picture {
namespace {

// Console fonts are a few kilobytes; anything past this is not one, and the
// cap keeps a hostile .gz from inflating without end.
constexpr std::size_t max_font_bytes = 1 << 20;

struct GzCloser {
  void operator()(gzFile file) const { gzclose(file); }
};

// The inflated bytes of `path` (zlib passes a plain file through as it is).
std::vector<std::uint8_t> read_inflated(const FontSource& source) {
  errno = 0;
  const std::unique_ptr<gzFile_s, GzCloser> file(gzopen(source.path.c_str(), "rb"));
  if (!file) {
    const int error = errno;
    throw PictureError("cannot open the screen font " + source.path + ": " +
                       (error ? std::strerror(error) : "out of memory") +
                       "; it comes with the Debian package " + source.package +
                       " (apt-get install " + source.package + ")");
  }
  std::vector<std::uint8_t> bytes(max_font_bytes + 1);
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const int got =
        gzread(file.get(), bytes.data() + filled, static_cast<unsigned>(bytes.size() - filled));
    if (got < 0) {
      int code = 0;
      throw PictureError("cannot read the screen font " + source.path + ": " +
                         gzerror(file.get(), &code));
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  int code = Z_OK;
  gzerror(file.get(), &code);
  if (code == Z_BUF_ERROR) {
    throw PictureError("cannot read the screen font " + source.path +
                       ": its compressed data ends early");
  }
  if (filled > max_font_bytes) {
    throw PictureError("the screen font " + source.path + " is too large to be a console font");
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace

const FontSource& pc_font_source() {
  static const FontSource source{"/usr/share/consolefonts/default8x16.psf.gz", "console-data"};
  return source;
}

Font load_font(const FontSource& source) {
  const auto bytes = read_inflated(source);
  return parse_psf(bytes, source.path);
}

const Font& pc_font() {
  static const Font font = load_font(pc_font_source());
  return font;
}

}  // namespace textvid::picture
