#include "dump.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "picture/font_file.hpp"
#include "picture/picture_error.hpp"
#include "picture/png_file.hpp"
#include "picture/render.hpp"

namespace textvid::command {
namespace {

std::string dump_text(display::Page page, int mode, DumpFormat format) {
  switch (format) {
    case DumpFormat::text: return display::text_dump(page);
    case DumpFormat::hex: return display::hex_dump(page);
    case DumpFormat::ansi: return display::ansi_dump(page, mode);
    case DumpFormat::png:
    case DumpFormat::none: break;
  }
  return {};
}

void write_file(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (file != nullptr) written = std::fclose(file) == 0 && written;
  if (!written) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
}

}  // namespace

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

int write_dump(display::Page page, int mode, const Options& options) {
  if (options.dump == DumpFormat::none) return 0;
  try {
    if (options.dump == DumpFormat::png) {
      picture::write_png(picture::render(page, mode), *options.output_path);
      return 0;
    }
    const std::string text = dump_text(page, mode, options.dump);
    if (options.output_path) {
      write_file(*options.output_path, text);
    } else {
      std::fwrite(text.data(), 1, text.size(), stdout);
    }
    return 0;
  } catch (const std::runtime_error& error) {  // a PictureError or write_file's
    std::fflush(stdout);
    std::fprintf(stderr, "textvid: %s\n", error.what());
    return 2;
  }
}

}  // namespace textvid::command
