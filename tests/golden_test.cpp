// Golden runs: each tests/golden/NAME.prg runs headless through the command
// with a hex dump; what it prints must equal NAME.stdout and NAME.stderr
// (absent: empty). A script's first lines may say `// args: ...` (more
// options) and `// exit: N` (the status, 0 by default). The demonstration is
// checked against demo.stdout the same way.
//
// TEXTVID_UPDATE_GOLDEN=1 rewrites the expected files from the actual runs:
// read the differences before committing them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "tests/run_textvid.hpp"

namespace textvid::testing {
namespace {

namespace fs = std::filesystem;

const fs::path golden_folder = TEXTVID_GOLDEN_DIR;

struct Case {
  std::string name;
  std::vector<std::string> arguments;  // after `textvid`
  int status = 0;
};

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
      for (const std::string& word : words(line.substr(8))) c.arguments.push_back(word);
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
  cases.push_back({"demo", {"demo", "--headless", "--dump", "hex"}, 0});
  return cases;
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
  EXPECT_EQ(result.out, read_file(out_path));
  EXPECT_EQ(result.err, fs::exists(err_path) ? read_file(err_path) : "");
}

INSTANTIATE_TEST_SUITE_P(Scripts, Golden, ::testing::ValuesIn(all_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace textvid::testing
