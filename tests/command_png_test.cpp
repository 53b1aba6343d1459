// The textvid command's picture dump: --dump png --output FILE, run as a
// person runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "picture/font_file.hpp"
#include "picture/render.hpp"
#include "tests/png_reading.hpp"

namespace textvid::testing {
namespace {

std::string temp_path(const std::string& name) { return ::testing::TempDir() + "textvid_command_" + name; }

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Outcome {
  int status = -1;
  std::string output;  // standard output
  std::string error;   // standard error
};

Outcome textvid(const std::string& arguments) {
  const std::string out = temp_path("stdout"), err = temp_path("stderr");
  const int status =
      std::system((std::string(TEXTVID_COMMAND) + " " + arguments + " > " + out + " 2> " + err).c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(out), read_file(err)};
}

TEST(CommandPng, TheDemoPictureIsItsScreen) {
  const std::string path = temp_path("demo.png");
  const Outcome run = textvid("demo --headless --dump png --output " + path);
  ASSERT_EQ(run.status, 0) << run.error;
  EXPECT_EQ(run.output, "");
  const Png png = read_png(path);
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 400);

  // The same run's hex dump, drawn here, gives the same pixels.
  const Outcome hex = textvid("demo --headless --dump hex");
  ASSERT_EQ(hex.status, 0) << hex.error;
  std::array<std::uint8_t, platform::page_bytes> page{};
  std::istringstream cells(hex.output);
  for (std::size_t i = 0; i < page.size(); i += 2) {
    unsigned cell = 0;
    ASSERT_TRUE(cells >> std::hex >> cell) << i;
    page[i] = static_cast<std::uint8_t>(cell >> 8);
    page[i + 1] = static_cast<std::uint8_t>(cell);
  }
  EXPECT_EQ(png.rgb, picture::render(page, 3).bytes());
}

TEST(CommandPng, AScriptsScreenInColourAndInMonochrome) {
  const std::string script = temp_path("box.prg");
  std::ofstream(script) << "SHOW(0, 0, \"A\", 31)\n"
                           "SHOW(0, 1, \"▒\", 78)\n"
                           "BOX(1, 0, 3, 2, \"┌─┐│┘─└│\", 7)\n";
  const std::string colour = temp_path("colour.png"), mono = temp_path("mono.png");
  ASSERT_EQ(textvid("run --headless --dump png --output " + colour + " " + script).status, 0);
  ASSERT_EQ(textvid("run --headless --mode 7 --dump png --output " + mono + " " + script).status, 0);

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
  Outcome run = textvid("demo --headless --dump png");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.error, "textvid: --dump png needs --output FILE (see textvid --help)\n");

  run = textvid("demo --headless --dump png --output /nonexistent/textvid/x.png");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.error.rfind("textvid: cannot write the picture /nonexistent/textvid/x.png: ", 0), 0u)
      << run.error;

  const std::string text = temp_path("dump.txt");
  run = textvid("demo --headless --dump text --output " + text);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(read_file(text), textvid("demo --headless --dump text").output);
}

}  // namespace
}  // namespace textvid::testing
