// A stack of values in fixed blocks: a run of values pushed together is
// contiguous and never moves while it is on the stack, so a pointer into
// it stays valid while more is pushed above it.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "binding/value.hpp"

namespace textvid::script {

class ValueStack {
 public:
  static constexpr std::size_t block_size = 4096;  // more than any run pushed at once

  struct Mark {
    std::size_t block = 0;
    std::size_t used = 0;
  };

  ValueStack() { blocks_.push_back(std::make_unique<binding::Value[]>(block_size)); }

  Mark mark() const { return {block_, used_}; }

  // `count` values, contiguous; they hold whatever they held when last
  // popped (NIL at first).
  binding::Value* push(std::size_t count) {
    if (used_ + count > block_size) {
      ++block_;
      used_ = 0;
      if (block_ == blocks_.size()) {
        blocks_.push_back(std::make_unique<binding::Value[]>(block_size));
      }
    }
    binding::Value* values = blocks_[block_].get() + used_;
    used_ += count;
    return values;
  }

  void pop(Mark mark) {
    block_ = mark.block;
    used_ = mark.used;
  }

  // Every value ever pushed, popped or not.
  template <class Visit>
  void for_each(Visit visit) const {
    for (const auto& block : blocks_) {
      for (std::size_t i = 0; i < block_size; ++i) visit(block[i]);
    }
  }

 private:
  std::vector<std::unique_ptr<binding::Value[]>> blocks_;
  std::size_t block_ = 0;
  std::size_t used_ = 0;
};

}  // namespace textvid::script
