// libFuzzer target: each input is three bytes of machine set-up and a
// script's text (script_check.hpp), loaded and run headless as UTF-8 and
// again as code page 437 on that machine; a wrong answer aborts with its
// description.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/script_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (const auto fault = textvid::fuzz::check_script_input(input)) {
    std::fprintf(stderr, "textvid: %s\n", fault->c_str());
    std::abort();
  }
  return 0;
}
