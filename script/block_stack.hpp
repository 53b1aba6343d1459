// A stack of items in fixed blocks: a run of items pushed together is
// contiguous and never moves while it is on the stack, so a pointer into
// it stays valid while more is pushed above it.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace textvid::script {

template <class Item>
class BlockStack {
 public:
  static constexpr std::size_t block_size = 4096;  // more than any run pushed at once

  struct Mark {
    std::size_t block = 0;
    std::size_t used = 0;
  };

  BlockStack() { blocks_.push_back(std::make_unique<Item[]>(block_size)); }

  Mark mark() const { return {block_, used_}; }

  // `count` items, contiguous; they hold whatever they held when last
  // popped (value-initialised at first).
  Item* push(std::size_t count) {
    if (used_ + count > block_size) {
      ++block_;
      used_ = 0;
      if (block_ == blocks_.size()) {
        blocks_.push_back(std::make_unique<Item[]>(block_size));
      }
    }
    Item* items = blocks_[block_].get() + used_;
    used_ += count;
    return items;
  }

  void pop(Mark mark) {
    block_ = mark.block;
    used_ = mark.used;
  }

  // Every item ever pushed, popped or not.
  template <class Visit>
  void for_each(Visit visit) const {
    for (const auto& block : blocks_) {
      for (std::size_t i = 0; i < block_size; ++i) visit(block[i]);
    }
  }

 private:
  std::vector<std::unique_ptr<Item[]>> blocks_;
  std::size_t block_ = 0;
  std::size_t used_ = 0;
};

}  // namespace textvid::script
