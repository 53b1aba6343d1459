#include "picture/render.hpp"

#include "charset/cp437.hpp"
#include "display/attribute.hpp"
#include "picture/font_file.hpp"

namespace textvid::picture {
namespace {

// The monochrome adapter draws its underline on the cell's last scan line.
constexpr int underline_row = Font::height - 1;

void draw_cell(Image& image, int column, int row, std::uint8_t character, std::uint8_t attribute,
               int mode, const Font& font) {
  const display::Look look = display::look(attribute, mode);
  const display::Rgb foreground = display::palette[look.foreground];
  const display::Rgb background = display::palette[look.background];
  const Font::Glyph& glyph = font.glyph(charset::glyph(character));
  for (int y = 0; y < Font::height; ++y) {
    const unsigned bits = look.underline && y == underline_row ? 0xFFu : glyph[y];
    for (int x = 0; x < Font::width; ++x) {
      const bool lit = (bits & (0x80u >> x)) != 0;
      image.set_pixel(column * Font::width + x, row * Font::height + y,
                      lit ? foreground : background);
    }
  }
}

}  // namespace

Image render(std::span<const std::uint8_t, platform::page_bytes> page, int mode, const Font& font) {
  Image image(image_width, image_height);
  for (int row = 0; row < platform::screen_rows; ++row) {
    for (int column = 0; column < platform::screen_columns; ++column) {
      const platform::Cell cell = platform::cell_at(page, platform::cell_index(row, column));
      draw_cell(image, column, row, cell.character, cell.attribute, mode, font);
    }
  }
  return image;
}

Image render(std::span<const std::uint8_t, platform::page_bytes> page, int mode) {
  return render(page, mode, pc_font());
}

}  // namespace textvid::picture
