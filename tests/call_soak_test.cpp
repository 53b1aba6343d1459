// A seeded random stream of a million module calls, in sessions on fresh
// machines, each call checked as the fuzz target checks it.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "fuzz/call_session.hpp"

namespace textvid::fuzz {
namespace {

TEST(CallSoak, AMillionRandomCallsKeepEveryInvariant) {
  constexpr std::size_t wanted_calls = 1'000'000;
  constexpr std::size_t session_bytes = 16384;
  const binding::NameTable names = module_name_table();
  CheckedModule module(names);
  std::mt19937 random(20240611);
  std::vector<std::uint8_t> input(session_bytes);
  const SessionOptions options{.max_steps = session_bytes, .large_numbers = false};

  SessionOutcome total;
  for (std::size_t session = 0; total.calls < wanted_calls; ++session) {
    for (std::uint8_t& byte : input) byte = static_cast<std::uint8_t>(random());
    const SessionOutcome outcome = run_session(input, module, options);
    if (outcome.fault) {
      run_session(input, module, {.large_numbers = false, .echo = true});  // steps to stderr
      FAIL() << "session " << session << ": " << *outcome.fault;
    }
    total.calls += outcome.calls;
    for (std::size_t f = 0; f < function_names.size(); ++f) {
      total.calls_by_function[f] += outcome.calls_by_function[f];
    }
  }
  // Every function had its share of the stream.
  for (std::size_t f = 0; f < function_names.size(); ++f) {
    EXPECT_GE(total.calls_by_function[f], wanted_calls / 20) << function_names[f];
  }
}

}  // namespace
}  // namespace textvid::fuzz
