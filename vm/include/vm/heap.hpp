// Where a run keeps its strings, arrays, codeblocks, objects and cells,
// every byte charged to the run's budget when allocated and credited when
// freed, so the budget holds whatever the script does: temporaries and
// call arguments are allocated here like everything else.
//
// Freeing never recurses: an object whose last reference goes joins a
// chain, and the chain is drained in a loop, each object letting go of its
// children (which may join the chain). Objects that keep each other alive
// in a cycle stay (and stay charged) until the heap itself goes, which
// frees whatever is left.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "vm/item.hpp"

namespace textvid::vm {

// The budget would be passed. The VM turns it into a positioned error
// that ends the run.
class OutOfMemory : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Heap {
 public:
  explicit Heap(std::uint64_t budget) : budget_(budget), work_(&own_work_) {}
  // Adds every byte allocated, as units of work (vm/limits.hpp), to `work`,
  // which outlives the heap: a run's work budget counts them.
  Heap(std::uint64_t budget, std::uint64_t& work) : budget_(budget), work_(&work) {}
  ~Heap();
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;

  // Charges `bytes` (throws OutOfMemory when the budget would be passed)
  // or credits them back. For memory the run keeps outside heap objects
  // (its stack).
  void charge(std::uint64_t bytes);
  void credit(std::uint64_t bytes) { used_ -= bytes; }
  std::uint64_t used() const { return used_; }
  std::uint64_t budget() const { return budget_; }

  // A string of these bytes (at most max_string_length; the caller
  // checks), with room for `capacity` bytes.
  Item make_string(std::string_view bytes, std::size_t capacity = 0);
  // `left` + `right` into `left`: in place when `left` holds the only
  // reference to a string with room, else into a new string with room to
  // grow (doubling), so appending in a loop is amortised O(1). The result
  // must stay within max_string_length (the caller checks). `right` may
  // point into `left`'s own bytes.
  void append(Item& left, std::string_view right);
  // Makes `item`'s string the only reference to its bytes, copying when
  // shared, so that its bytes may be written in place.
  void make_unique(Item& item);

  // An array of `size` NILs (at most max_array_length; the caller checks).
  Item make_array(std::uint32_t size);
  void resize(Array& array, std::uint32_t size);

  Item make_cell(Item value);
  Item make_block(const bytecode::Function& prototype, std::uint32_t module, std::uint32_t cells);
  Item make_object(const NativeClass& type, std::uint32_t variables);

  // Frees `object`, whose last reference went, and whatever only it kept.
  void destroy(HeapObject* object) noexcept;

 private:
  void* allocate(std::size_t bytes);
  void link(HeapObject* object, HeapObject::Kind kind, std::uint32_t charged);
  void release_children(HeapObject* object) noexcept;
  void free_memory(HeapObject* object) noexcept;
  [[noreturn]] void refuse(std::uint64_t bytes) const;

  std::uint64_t budget_;
  std::uint64_t used_ = 0;
  std::uint64_t own_work_ = 0;
  std::uint64_t* work_;
  HeapObject* objects_ = nullptr;  // every live object, newest first
  HeapObject* doomed_ = nullptr;   // waiting to be freed, linked through next
  bool draining_ = false;
};

// What the allocator keeps per allocation beyond its bytes, charged too so
// that many small objects cannot pass the budget unseen.
inline constexpr std::size_t allocation_overhead = 16;

}  // namespace textvid::vm
