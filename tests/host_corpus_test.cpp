// Every input in the command and decoder fuzz targets' corpora (their
// seeds, and findings kept as regression cases) passes the targets' checks,
// run as the targets run them.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/command_check.hpp"
#include "fuzz/decoder_check.hpp"

namespace textvid::fuzz {
namespace {

namespace fs = std::filesystem;

// Reads each file in the target's corpus folder whole, in binary, paired with its file name for
// failure messages; the order is whatever directory_iterator yields.
std::vector<std::pair<std::string, std::string>> corpus(const std::string& target) {
  std::vector<std::pair<std::string, std::string>> inputs;
  for (const auto& entry : fs::directory_iterator(TEXTVID_CORPUS_DIR "/" + target)) {
    std::ifstream file(entry.path(), std::ios::binary);
    inputs.emplace_back(entry.path().filename().string(),
                        std::string{std::istreambuf_iterator<char>(file), {}});
  }
  return inputs;
}

// Gives check_command a scratch folder, made before the test and removed with all its contents
// after; the process id in its name keeps separate test processes apart.
class CommandCorpus : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(scratch_); }
  void TearDown() override { fs::remove_all(scratch_); }
  const std::string scratch_ =
      (fs::temp_directory_path() / ("textvid-command-corpus-" + std::to_string(::getpid())))
          .string();
};

TEST_F(CommandCorpus, EveryInputKeepsTheCommandsPromises) {
  const auto inputs = corpus("command");
  for (const auto& [name, input] : inputs) {
    const auto fault = check_command(input, scratch_);
    // The message after << is built only when the expectation fails, which is exactly when a fault
    // is present, so *fault is read only then.
    EXPECT_FALSE(fault) << name << ": " << *fault;
  }
  // The size floor makes a missing or emptied corpus fail instead of passing with no inputs
  // checked.
  EXPECT_GE(inputs.size(), 10u);
}

TEST(DecoderCorpus, EveryInputDecodesAlikeInPieces) {
  const auto inputs = corpus("decoder");
  for (const auto& [name, input] : inputs) {
    // check_decoding takes bytes, so the file's characters are copied into a byte vector.
    const std::vector<std::uint8_t> bytes(input.begin(), input.end());
    const auto fault = check_decoding(bytes);
    EXPECT_FALSE(fault) << name << ": " << *fault;
  }
  EXPECT_GE(inputs.size(), 5u);
}

}  // namespace
}  // namespace textvid::fuzz
