// The console of a headless run: `?` lines to standard output as they come,
// keys from the command line.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <vector>

#include "output_file.hpp"
#include "script/console.hpp"
#include "script/runtime_functions.hpp"

namespace textvid::command {

class HeadlessConsole : public script::Console {
 public:
  // `on_inkey` is called as each INKEY begins: a recording's clock.
  HeadlessConsole(std::vector<int> keys, std::function<void()> on_inkey)
      : keys_(std::move(keys)),
        on_inkey_(std::move(on_inkey)),
        out_("-", stdout, "standard output") {}

  // Throws FileError when standard output takes no more.
  void print_line(std::string_view text) override {
    out_.write(text);
    out_.write("\n");
  }

  // The given keys in order. Nobody is there to press another: once they
  // are spent, INKEY() and INKEY(n) answer 0 at once, and INKEY(0), which
  // would wait forever, ends the run with an error at the call.
  int inkey(script::KeyWait wait) override {
    if (on_inkey_) on_inkey_();
    if (next_ < keys_.size()) return keys_[next_++];
    if (wait.kind == script::KeyWait::Kind::forever) {
      throw script::ArgumentError("INKEY(0) waits for a key, and no --keys are left");
    }
    return 0;
  }

 private:
  std::vector<int> keys_;
  std::function<void()> on_inkey_;
  std::size_t next_ = 0;
  OutputFile out_;
};

}  // namespace textvid::command
