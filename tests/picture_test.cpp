// Pictures of the screen: cells drawn with the PC font in the adapter's
// colours, PNG files, and the expected | actual comparison.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "picture/image.hpp"
#include "picture/picture_error.hpp"
#include "picture/png_file.hpp"
#include "picture/render.hpp"
#include "png_reading.hpp"

namespace textvid::picture {
namespace {

using Page = std::array<std::uint8_t, platform::page_bytes>;

Page blank_page(std::uint8_t attribute = 0x07) {
  Page page{};
  for (std::size_t i = 0; i < platform::screen_cells; ++i) {
    platform::put_cell(page, i, {' ', attribute});
  }
  return page;
}

void put(Page& page, int row, int column, std::uint8_t character, std::uint8_t attribute) {
  platform::put_cell(page, platform::cell_index(row, column), {character, attribute});
}

using testing::hex;

// Pixels from (x, y) on, `count` of them, one step of (dx, dy) apart:
// '#' where they are `lit`, '.' where not.
std::string run(const Image& image, int x, int y, int dx, int dy, int count,
                const std::string& lit) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += hex(image.pixel(x + i * dx, y + i * dy)) == lit ? '#' : '.';
  }
  return text;
}

// Every pixel colour of the cell at row, column, as a set of names.
std::vector<std::string> cell_colours(const Image& image, int row, int column) {
  std::vector<std::string> colours;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const std::string c = hex(image.pixel(column * 8 + x, row * 16 + y));
      if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
    }
  }
  std::sort(colours.begin(), colours.end());
  return colours;
}

TEST(Render, ColourCellsInThePalette) {
  Page page = blank_page();
  put(page, 0, 0, 0x20, 0x1F);  // white on blue
  put(page, 0, 1, 0xDB, 0x1E);  // full block, yellow on blue
  put(page, 0, 2, 0x41, 0x9F);  // blinking: drawn steady
  put(page, 0, 3, 0x41, 0xCE);  // bit 7 blinks, so red background, not bright
  put(page, 0, 4, 0xB0, 0x07);  // light shade
  const Image image = render(page, 3);
  EXPECT_EQ(image.width(), 640);
  EXPECT_EQ(image.height(), 400);
  EXPECT_EQ(cell_colours(image, 0, 0), std::vector<std::string>{"0000AA"});
  EXPECT_EQ(cell_colours(image, 0, 1), std::vector<std::string>{"FFFF55"});
  EXPECT_EQ(cell_colours(image, 0, 2), (std::vector<std::string>{"0000AA", "FFFFFF"}));
  EXPECT_EQ(cell_colours(image, 0, 3), (std::vector<std::string>{"AA0000", "FFFF55"}));
  EXPECT_EQ(run(image, 16, 2, 1, 0, 8, "FFFFFF"), "...#....") << "the top of the A";
  EXPECT_EQ(run(image, 32, 0, 1, 0, 8, "AAAAAA"), "...#...#");
  EXPECT_EQ(run(image, 32, 1, 1, 0, 8, "AAAAAA"), ".#...#..");
  EXPECT_EQ(cell_colours(image, 24, 79), std::vector<std::string>{"000000"});
}

TEST(Render, BoxDrawingLinesJoinAcrossCells) {
  // ┌─┐ over │ │: the middle row and the line columns run unbroken.
  Page page = blank_page();
  put(page, 1, 0, 0xDA, 0x07);
  put(page, 1, 1, 0xC4, 0x07);
  put(page, 1, 2, 0xBF, 0x07);
  put(page, 2, 0, 0xB3, 0x07);
  put(page, 2, 2, 0xB3, 0x07);
  const Image image = render(page, 3);
  const int middle = 16 + 7;
  EXPECT_EQ(run(image, 0, middle, 1, 0, 24, "AAAAAA"), "...##################...");
  EXPECT_EQ(run(image, 0, middle + 1, 1, 0, 24, "AAAAAA"), "...##..............##...");
  EXPECT_EQ(run(image, 3, middle, 0, 1, 25, "AAAAAA"), "#########################");
  EXPECT_EQ(run(image, 3, middle - 1, 0, 1, 2, "AAAAAA"), ".#") << "nothing above the corner";
}

TEST(Render, MonochromeModeShowsTheMonochromeLook) {
  Page page = blank_page();
  put(page, 0, 0, 0x20, 0x70);  // reverse
  put(page, 0, 1, 0x41, 0x70);
  put(page, 0, 2, 0x20, 0x01);  // underlined
  put(page, 0, 3, 0x20, 0x09);  // underlined, intense
  put(page, 0, 4, 0xDB, 0x00);  // invisible
  put(page, 0, 5, 0xDB, 0x0F);
  put(page, 0, 6, 0x20, 0x1F);  // no colours: black, not blue
  const Image image = render(page, 7);
  EXPECT_EQ(cell_colours(image, 0, 0), std::vector<std::string>{"AAAAAA"});
  EXPECT_EQ(run(image, 8, 2, 1, 0, 8, "000000"), "...#....");
  EXPECT_EQ(run(image, 16, 15, 1, 0, 8, "AAAAAA"), "########");
  EXPECT_EQ(run(image, 16, 0, 0, 1, 16, "AAAAAA"), "...............#");
  EXPECT_EQ(run(image, 24, 15, 1, 0, 8, "FFFFFF"), "########");
  EXPECT_EQ(cell_colours(image, 0, 4), std::vector<std::string>{"000000"});
  EXPECT_EQ(cell_colours(image, 0, 5), std::vector<std::string>{"FFFFFF"});
  EXPECT_EQ(cell_colours(image, 0, 6), std::vector<std::string>{"000000"});
  EXPECT_EQ(cell_colours(render(page, 3), 0, 6), std::vector<std::string>{"0000AA"});
}

std::string temp_path(const std::string& name) { return ::testing::TempDir() + "textvid_" + name; }

TEST(PngFile, WritesAnRgbPngOfTheImage) {
  Page page = blank_page(0x1F);
  put(page, 12, 40, 0xC9, 0x4E);
  const Image image = render(page, 3);
  const std::string path = temp_path("page.png");
  write_png(image, path);

  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> head(24);
  in.read(reinterpret_cast<char*>(head.data()), 24);
  EXPECT_EQ(std::vector<unsigned char>(head.begin(), head.begin() + 8),
            (std::vector<unsigned char>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
  EXPECT_EQ(std::string(head.begin() + 12, head.begin() + 16), "IHDR");
  EXPECT_EQ(std::vector<unsigned char>(head.begin() + 16, head.end()),
            (std::vector<unsigned char>{0, 0, 0x02, 0x80, 0, 0, 0x01, 0x90}));  // 640 x 400

  EXPECT_EQ(testing::read_png(path).rgb, image.bytes());
}

TEST(PngFile, AnUnwritablePathIsAnError) {
  const std::string path = "/nonexistent/textvid/page.png";
  try {
    write_png(Image(2, 2), path);
    FAIL() << "no error";
  } catch (const PictureError& error) {
    EXPECT_EQ(std::string(error.what()).rfind("cannot write the picture " + path + ": ", 0), 0u)
        << error.what();
  }
}

TEST(SideBySide, ExpectedThenABarThenActual) {
  Page expected = blank_page(0x1F);
  Page actual = blank_page(0x4F);
  const Image both = side_by_side(render(expected, 3), render(actual, 3));
  EXPECT_EQ(both.width(), 1296);
  EXPECT_EQ(both.height(), 400);
  EXPECT_EQ(hex(both.pixel(639, 399)), "0000AA");
  EXPECT_EQ(run(both, 640, 200, 1, 0, 16, "808080"), "################");
  EXPECT_EQ(hex(both.pixel(656, 0)), "AA0000");
  EXPECT_EQ(hex(both.pixel(1295, 399)), "AA0000");
}

}  // namespace
}  // namespace textvid::picture
