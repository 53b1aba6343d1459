// The textvid command's picture dump: --dump png --output FILE, run as a
// person runs it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>

#include "png_reading.hpp"
#include "run_textvid.hpp"

namespace textvid::testing {
namespace {

std::string temp_path(const std::string& name) {
  return ::testing::TempDir() + "textvid_command_" + name;
}

// The colours of one 8x16 cell, row by row, each pixel a letter from
// `names` ("FFFFFF" -> 'W'); '?' for any other colour.
std::string cell_picture(const Png& png, int row, int column,
                         const std::map<std::string, char>& names) {
  std::string out;
  for (int y = row * 16; y < row * 16 + 16; ++y) {
    for (int x = column * 8; x < column * 8 + 8; ++x) {
      const auto name = names.find(png.pixel(x, y));
      out += name == names.end() ? '?' : name->second;
    }
    out += '\n';
  }
  return out;
}

TEST(CommandPng, TheDemoPictureShowsItsCellsInTheirColours) {
  const std::string path = temp_path("demo.png");
  const CommandResult run = run_textvid({"demo", "--headless", "--dump", "png", "--output", path});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  const Png png = read_png(path);
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 400);
  const std::map<std::string, char> names = {{"0000AA", 'b'}, {"FFFFFF", 'W'}, {"AAAAAA", 'g'}};
  auto blank = [](char colour) {
    std::string cell;
    for (int y = 0; y < 16; ++y) cell += std::string(8, colour) + "\n";
    return cell;
  };
  EXPECT_EQ(cell_picture(png, 0, 0, names), blank('b'));   // the title bar: white on blue
  EXPECT_EQ(cell_picture(png, 1, 0, names), blank('g'));   // the menu bar: black on light grey
  EXPECT_EQ(cell_picture(png, 12, 3, names), blank('b'));  // inside the list
  // The frame's double line at row 3, column 3: two white lines the cell
  // wide, blue above, between and below.
  const std::string line = cell_picture(png, 3, 3, names);
  int white_rows = 0;
  for (std::size_t y = 0; y < 16; ++y) {
    const std::string pixels = line.substr(y * 9, 8);
    EXPECT_TRUE(pixels == "WWWWWWWW" || pixels == "bbbbbbbb") << line;
    white_rows += pixels == "WWWWWWWW" ? 1 : 0;
  }
  EXPECT_EQ(white_rows, 2) << line;
  EXPECT_NE(line.substr(0, 9), "WWWWWWWW\n");
}

TEST(CommandPng, AScriptsScreenInColourAndInMonochrome) {
  const std::string script =
      "SHOW(0, 0, \"A\", 31)\n"
      "SHOW(0, 1, \"▒\", 78)\n"
      "BOX(1, 0, 3, 2, \"┌─┐│┘─└│\", 7)\n";
  const std::string colour = temp_path("colour.png"), mono = temp_path("mono.png");
  ASSERT_EQ(
      run_textvid({"run", "--headless", "--dump", "png", "--output", colour, "-"}, script).status,
      0);
  ASSERT_EQ(
      run_textvid({"run", "--headless", "--mode", "7", "--dump", "png", "--output", mono, "-"},
                  script)
          .status,
      0);

  const Png png = read_png(colour);
  ASSERT_EQ(png.width * png.height, 640 * 400);
  EXPECT_EQ(png.pixel(0, 0), "0000AA");  // white on blue: the background
  EXPECT_EQ(png.pixel(3, 2), "FFFFFF");  // the top of the A
  EXPECT_EQ(png.pixel(8, 0), "AA0000");  // the medium shade, yellow on red
  EXPECT_EQ(png.pixel(9, 0), "FFFF55");
  std::string middle_row;  // the box's top edge, through three cells
  for (int x = 0; x < 24; ++x) middle_row += png.pixel(x, 16 + 7) == "AAAAAA" ? '#' : '.';
  EXPECT_EQ(middle_row, "...##################...");

  const Png monochrome = read_png(mono);
  ASSERT_EQ(monochrome.width * monochrome.height, 640 * 400);
  EXPECT_EQ(monochrome.pixel(0, 0), "000000");  // no blue: intense on black
  EXPECT_EQ(monochrome.pixel(3, 2), "FFFFFF");
  EXPECT_EQ(monochrome.pixel(3, 16 + 15), "AAAAAA");  // the box's left edge
}

TEST(CommandPng, UsageAndWriteErrors) {
  CommandResult run = run_textvid({"demo", "--headless", "--dump", "png"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "textvid: --dump png needs --output FILE (see textvid --help)\n");

  run = run_textvid(
      {"demo", "--headless", "--dump", "png", "--output", "/nonexistent/textvid/x.png"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.rfind("textvid: cannot write /nonexistent/textvid/x.png: ", 0), 0u) << run.err;

  const std::string text = temp_path("dump.txt");
  run = run_textvid({"demo", "--headless", "--dump", "text", "--output", text});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(read_file(text), run_textvid({"demo", "--headless", "--dump", "text"}).out);
}

}  // namespace
}  // namespace textvid::testing
