// Golden runs: each tests/golden/NAME.prg runs headless through the command
// with a hex dump; what it prints must equal NAME.stdout and NAME.stderr
// (absent: empty). A script's first lines may say `// args: ...` (more
// options) and `// exit: N` (the status, 0 by default). The demonstration is
// checked against demo.stdout the same way.
//
// When a screen differs, the expected and the actual screen are drawn side
// by side in golden-failures/NAME.png in the build folder.
//
// TEXTVID_UPDATE_GOLDEN=1 rewrites the expected files from the actual runs:
// read the differences before committing them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "hex_page.hpp"
#include "picture/png_file.hpp"
#include "picture/render.hpp"
#include "run_textvid.hpp"

namespace textvid::testing {
namespace {

namespace fs = std::filesystem;

const fs::path golden_folder = TEXTVID_GOLDEN_DIR;

struct Case {
  std::string name;
  std::vector<std::string> arguments;  // after `textvid`
  int status = 0;
  int mode = 3;  // as --mode sets it
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

Case script_case(const fs::path& script) {
  Case c{script.stem().string(), {"run", "--headless", "--dump", "hex"}, 0};
  std::istringstream lines(read_file(script.string()));
  for (std::string line; std::getline(lines, line) && line.starts_with("//");) {
    if (line.starts_with("// args:")) {
      const std::vector<std::string> given = words(line.substr(8));
      c.arguments.insert(c.arguments.end(), given.begin(), given.end());
      const auto mode = std::find(given.begin(), given.end(), "--mode");
      if (mode != given.end() && mode + 1 != given.end()) c.mode = std::stoi(*(mode + 1));
    } else if (line.starts_with("// exit:")) {
      c.status = std::atoi(line.c_str() + 8);
    }
  }
  c.arguments.push_back(script.filename().string());
  return c;
}

std::vector<Case> all_cases() {
  std::vector<Case> cases;
  for (const auto& entry : fs::directory_iterator(golden_folder)) {
    if (entry.path().extension() == ".prg") cases.push_back(script_case(entry.path()));
  }
  std::sort(cases.begin(), cases.end(), [](const Case& a, const Case& b) { return a.name < b.name; });
  cases.push_back({"demo", {"demo", "--headless", "--dump", "hex"}, 0, 3});
  return cases;
}

// Expected | actual, for a person to look at; the path, or why there is none.
std::string draw_difference(const Case& c, const std::string& expected, const std::string& actual) {
  const std::optional<PageBytes> left = page_from_hex(expected);
  const std::optional<PageBytes> right = page_from_hex(actual);
  if (!left || !right) return "(no picture: a side is not a screen dump)";
  const fs::path folder = fs::path(TEXTVID_FAILURE_DIR);
  fs::create_directories(folder);
  const std::string path = (folder / (c.name + ".png")).string();
  try {
    picture::write_png(picture::side_by_side(picture::render(*left, c.mode),
                                             picture::render(*right, c.mode)),
                       path);
  } catch (const std::exception& error) {
    return std::string("(no picture: ") + error.what() + ")";
  }
  return path + " shows expected | actual";
}

class Golden : public ::testing::TestWithParam<Case> {};

TEST_P(Golden, PrintsWhatItPrintedBefore) {
  const Case& c = GetParam();
  const CommandResult result = run_textvid(c.arguments, "", golden_folder.string());
  const std::string out_path = (golden_folder / (c.name + ".stdout")).string();
  const std::string err_path = (golden_folder / (c.name + ".stderr")).string();
  if (std::getenv("TEXTVID_UPDATE_GOLDEN") != nullptr) {
    write_file(out_path, result.out);
    if (!result.err.empty()) write_file(err_path, result.err);
  }
  EXPECT_EQ(result.status, c.status) << result.err;
  const std::string expected = read_file(out_path);
  EXPECT_EQ(result.out, expected) << draw_difference(c, expected, result.out);
  EXPECT_EQ(result.err, fs::exists(err_path) ? read_file(err_path) : "");
}

INSTANTIATE_TEST_SUITE_P(Scripts, Golden, ::testing::ValuesIn(all_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace textvid::testing
