// libFuzzer target: each input is bytes from a terminal, split and timed
// (decoder_check.hpp), fed to the live terminal's input decoder; a broken
// promise aborts with its description.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/decoder_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (const auto fault = textvid::fuzz::check_decoding({data, size})) {
    std::fprintf(stderr, "textvid: %s\n", fault->c_str());
    std::abort();
  }
  return 0;
}
