// libFuzzer target: each input is a session of module calls (call_session.hpp)
// on a fresh machine; a broken invariant aborts with its description.
// TEXTVID_FUZZ_ECHO=1 prints every step, to replay a finding by hand.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/call_session.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace textvid::fuzz;
  static const textvid::binding::NameTable names = module_name_table();
  static CheckedModule module(names);
  static const bool echo = std::getenv("TEXTVID_FUZZ_ECHO") != nullptr;
  const SessionOutcome outcome = run_session({data, size}, module, {.max_steps = 64, .echo = echo});
  if (outcome.fault) {
    std::fprintf(stderr, "textvid: %s\n", outcome.fault->c_str());
    std::abort();
  }
  return 0;
}
