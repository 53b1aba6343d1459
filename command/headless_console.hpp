// The console of a headless run: `?` lines to standard output as they come,
// keys from the command line.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <vector>

#include "script/console.hpp"

namespace textvid::command {

class HeadlessConsole : public script::Console {
 public:
  // `on_inkey` is called as each INKEY begins: a recording's clock.
  HeadlessConsole(std::vector<int> keys, std::function<void()> on_inkey)
      : keys_(std::move(keys)), on_inkey_(std::move(on_inkey)) {}

  void print_line(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
  }

  // The given keys in order, then 0 at once, however long INKEY would wait:
  // nobody is there to press another.
  int inkey(script::KeyWait) override {
    if (on_inkey_) on_inkey_();
    return next_ < keys_.size() ? keys_[next_++] : 0;
  }

 private:
  std::vector<int> keys_;
  std::function<void()> on_inkey_;
  std::size_t next_ = 0;
};

}  // namespace textvid::command
