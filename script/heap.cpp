#include "script/heap.hpp"

#include <memory>
#include <string>

#include "script/limits.hpp"
#include "script/runtime_functions.hpp"

namespace textvid::script {

struct Heap::Tracked : binding::Array {
  Heap* heap = nullptr;  // null once the heap let go of it
  Tracked* previous = nullptr;
  Tracked* next = nullptr;

  explicit Tracked(Heap& owner) : heap(&owner), next(owner.arrays_) {
    if (next != nullptr) next->previous = this;
    owner.arrays_ = this;
  }
  ~Tracked() { unlink(); }
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;

  void unlink() {
    if (heap == nullptr) return;
    if (previous != nullptr) previous->next = next;
    else heap->arrays_ = next;
    if (next != nullptr) next->previous = previous;
    heap = nullptr;
  }
};

Heap::~Heap() {
  // Empty every array still alive; each is unlinked first, and its
  // elements are destroyed only after, so that an array freed by them
  // (itself included) unlinks itself from a consistent list.
  while (arrays_ != nullptr) {
    Tracked* array = arrays_;
    array->unlink();
    const std::vector<binding::Value> doomed = std::move(array->items);
  }
}

binding::ArrayHandle Heap::make_array(std::size_t size) {
  charge(size * sizeof(binding::Value) + sizeof(Tracked));
  auto array = std::make_shared<Tracked>(*this);
  array->items.resize(size);
  return array;
}

std::uint64_t Heap::bytes_of(const binding::Value& value) {
  return value.is_string() ? value.string().capacity() : 0;
}

std::uint64_t Heap::measure() const {
  std::uint64_t total = roots_.kept_bytes();
  for (const Tracked* array = arrays_; array != nullptr; array = array->next) {
    total += sizeof(Tracked) + array->items.capacity() * sizeof(binding::Value);
    for (const binding::Value& item : array->items) total += bytes_of(item);
  }
  return total;
}

void Heap::charge(std::uint64_t bytes) {
  since_ += bytes;
  if (measured_ + since_ <= budget_) return;
  measured_ = measure();
  since_ = 0;
  if (measured_ + bytes > budget_) {
    const std::string budget = budget_ % (1 << 20) == 0 ? std::to_string(budget_ >> 20) + " MiB"
                                                        : std::to_string(budget_) + " bytes";
    throw ArgumentError("out of memory: the run keeps more than its budget of " + budget);
  }
}

}  // namespace textvid::script
