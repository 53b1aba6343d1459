// libFuzzer target: each input is a script's text, loaded and run headless
// (script_check.hpp) as UTF-8 and again as code page 437; a wrong answer
// aborts with its description.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/script_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace textvid;
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  for (const script::Encoding encoding : {script::Encoding::utf8, script::Encoding::cp437}) {
    if (const auto fault = fuzz::check_script(source, encoding, fuzz::fuzz_script_steps)) {
      std::fprintf(stderr, "textvid: %s\n", fault->c_str());
      std::abort();
    }
  }
  return 0;
}
