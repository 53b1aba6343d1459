// Every input in the calls fuzz target's corpus (its seeds, and findings
// kept as regression cases) replays without a fault, as the target runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/call_session.hpp"

namespace textvid::fuzz {
namespace {

TEST(CallCorpus, EveryInputReplaysCleanly) {
  const binding::NameTable names = module_name_table();
  CheckedModule module(names);
  std::size_t inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TEXTVID_CORPUS_DIR "/calls")) {
    std::ifstream file(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> input{std::istreambuf_iterator<char>(file), {}};
    const SessionOutcome outcome = run_session(input, module, {.max_steps = 64});
    EXPECT_FALSE(outcome.fault) << entry.path().filename() << ": " << *outcome.fault;
    EXPECT_GT(outcome.calls, 0u) << entry.path().filename();
    ++inputs;
  }
  EXPECT_GE(inputs, 7u);
}

}  // namespace
}  // namespace textvid::fuzz
