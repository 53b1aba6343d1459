// libFuzzer target: each input is a command line and a folder of files
// (command_check.hpp), run in-process in a scratch folder; a broken promise
// aborts with its description.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/command_check.hpp"

namespace {

// Made once per process and removed at its exit; never destroyed, so the
// exit handler can still read it.
const std::string& scratch() {
  static const std::string* const folder = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "textvid-command-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return new std::string(pattern);
  }();
  static const bool removed_at_exit =
      std::atexit([] { std::filesystem::remove_all(*folder); }) == 0;
  (void)removed_at_exit;
  return *folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (const auto fault = textvid::fuzz::check_command(input, scratch())) {
    std::fprintf(stderr, "textvid: %s\n", fault->c_str());
    std::abort();
  }
  return 0;
}
