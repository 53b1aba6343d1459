#include "dump.hpp"

#include <cstdio>

#include "display/snapshot.hpp"
#include "picture/font_file.hpp"
#include "picture/picture_error.hpp"
#include "picture/png_file.hpp"
#include "picture/render.hpp"

namespace textvid::command {

bool prepare_dump(const Options& options) {
  if (options.dump != DumpFormat::png) return true;
  try {
    picture::pc_font();
    return true;
  } catch (const picture::PictureError& error) {
    std::fprintf(stderr, "textvid: %s\n", error.what());
    return false;
  }
}

std::string dump_bytes(display::Page page, int mode, DumpFormat format) {
  switch (format) {
    case DumpFormat::text: return display::text_dump(page);
    case DumpFormat::hex: return display::hex_dump(page);
    case DumpFormat::ansi: return display::ansi_dump(page, mode);
    case DumpFormat::screen: return display::snapshot_text(page, mode);
    case DumpFormat::png: return picture::encode_png(picture::render(page, mode));
    case DumpFormat::none: break;
  }
  return {};
}

}  // namespace textvid::command
