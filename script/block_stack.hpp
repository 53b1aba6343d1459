// A stack of items in fixed blocks: a run of items pushed together is
// contiguous and never moves while it is on the stack, so a pointer into
// it stays valid while more is pushed above it.
//
// A block's items are made the first time they are pushed, not with the
// block: a run that pushes little touches little of the room it has (and
// pays neither for making nor for destroying the rest). An item not made
// yet stands for a value-initialised one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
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

  BlockStack() { add_block(); }
  ~BlockStack() {
    for (Block& block : blocks_) std::destroy_n(block.items.get(), block.made);
  }
  BlockStack(const BlockStack&) = delete;
  BlockStack& operator=(const BlockStack&) = delete;

  Mark mark() const { return {block_, used_}; }

  // `count` items, contiguous; they hold whatever they held when last
  // popped (value-initialised at first).
  Item* push(std::size_t count) {
    if (used_ + count > block_size) {
      ++block_;
      used_ = 0;
      if (block_ == blocks_.size()) add_block();
    }
    Block& block = blocks_[block_];
    Item* items = block.items.get() + used_;
    used_ += count;
    if (used_ > block.made) [[unlikely]]
      make_up_to(block, used_);
    return items;
  }

  void pop(Mark mark) {
    block_ = mark.block;
    used_ = mark.used;
  }

  // The room in every block, pushed or not.
  std::size_t capacity() const { return blocks_.size() * block_size; }

  // Every item ever pushed, popped or not.
  template <class Visit>
  void for_each(Visit visit) const {
    for (const Block& block : blocks_) std::for_each_n(block.items.get(), block.made, visit);
  }

 private:
  // Raw room for block_size items, of which the first `made` exist.
  struct Block {
    struct Free {
      void operator()(Item* items) const { std::allocator<Item>().deallocate(items, block_size); }
    };
    std::unique_ptr<Item, Free> items;
    std::size_t made = 0;
  };

  void add_block() {
    blocks_.push_back(Block{
        std::unique_ptr<Item, typename Block::Free>(std::allocator<Item>().allocate(block_size))});
  }

  static void make_up_to(Block& block, std::size_t count) {
    for (; block.made < count; ++block.made) ::new (block.items.get() + block.made) Item();
  }

  std::vector<Block> blocks_;
  std::size_t block_ = 0;
  std::size_t used_ = 0;
};

}  // namespace textvid::script
