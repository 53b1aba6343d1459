#include "vm/heap.hpp"

#include <algorithm>
#include <cstring>
#include <new>

#include "vm/limits.hpp"

namespace textvid::vm {

void destroy(HeapObject* object) noexcept { object->heap->destroy(object); }

Heap::~Heap() {
  // What is left is kept alive by cycles (the run let go of everything
  // else): each object's memory goes without its items being let go of,
  // since every object they could reach goes here too.
  while (objects_ != nullptr) {
    HeapObject* object = objects_;
    objects_ = object->next;
    free_memory(object);
  }
}

void Heap::refuse(std::uint64_t bytes) const {
  const std::string budget = budget_ % (1 << 20) == 0 ? std::to_string(budget_ >> 20) + " MiB"
                                                      : std::to_string(budget_) + " bytes";
  throw OutOfMemory("out of memory: " + std::to_string(bytes) +
                    " bytes more would pass the run's budget of " + budget);
}

void Heap::charge(std::uint64_t bytes) {
  if (bytes > budget_ - std::min(used_, budget_)) refuse(bytes);
  used_ += bytes;
}

void* Heap::allocate(std::size_t bytes) {
  charge(bytes + allocation_overhead);
  *work_ += bytes;  // making (and filling) them is work, one unit a byte
  return ::operator new(bytes);
}

void Heap::link(HeapObject* object, HeapObject::Kind kind, std::uint32_t charged) {
  object->heap = this;
  object->kind = kind;
  object->charged = charged;
  object->next = objects_;
  if (objects_ != nullptr) objects_->previous = object;
  objects_ = object;
}

Item Heap::make_string(std::string_view bytes, std::size_t capacity) {
  capacity = std::max(capacity, bytes.size());
  const std::size_t size = sizeof(String) + capacity + 1;
  auto* string = new (allocate(size)) String();
  link(string, HeapObject::Kind::string, static_cast<std::uint32_t>(size + allocation_overhead));
  string->capacity = static_cast<std::uint32_t>(capacity);
  string->length = static_cast<std::uint32_t>(bytes.size());
  if (!bytes.empty()) std::memcpy(string->bytes(), bytes.data(), bytes.size());
  string->bytes()[bytes.size()] = '\0';
  return Item::adopt(string);
}

void Heap::append(Item& left, std::string_view right) {
  String* string = left.string();
  const std::size_t length = std::size_t{string->length} + right.size();
  if (string->refs == 1 && length <= string->capacity) {
    // Nothing else sees these bytes; `right`, if it is this string's own,
    // lies before the bytes written.
    std::memcpy(string->bytes() + string->length, right.data(), right.size());
    string->length = static_cast<std::uint32_t>(length);
    string->bytes()[length] = '\0';
    return;
  }
  std::size_t room = std::max(
      length, std::min<std::size_t>(std::max<std::size_t>(2 * length, 16), max_string_length));
  // Near the budget the room to grow is what goes first: a string that
  // fits exactly is still made.
  const std::uint64_t needed = sizeof(String) + room + 1 + allocation_overhead;
  if (needed > budget_ - std::min(used_, budget_)) room = length;
  Item grown = make_string(string->view(), room);
  String* target = grown.string();
  std::memcpy(target->bytes() + string->length, right.data(), right.size());
  target->length = static_cast<std::uint32_t>(length);
  target->bytes()[length] = '\0';
  if (left.type() == Type::memo) grown.mark_memo();
  left = std::move(grown);
}

void Heap::make_unique(Item& item) {
  if (!item.is_string() || item.string()->refs == 1) return;
  Item copy = make_string(item.text());
  if (item.type() == Type::memo) copy.mark_memo();
  item = std::move(copy);
}

Item Heap::make_array(std::uint32_t size) {
  auto* array = new (allocate(sizeof(Array))) Array();
  link(array, HeapObject::Kind::array, sizeof(Array) + allocation_overhead);
  Item item = Item::adopt(array);  // frees the header should the items not fit
  if (size > 0) resize(*array, size);
  return item;
}

void Heap::resize(Array& array, std::uint32_t size) {
  if (size > array.capacity) {
    const std::uint32_t capacity =
        array.capacity == 0
            ? size
            : std::max(size, std::min<std::uint32_t>(array.capacity * 2, max_array_length));
    const std::size_t bytes = std::size_t{capacity} * sizeof(Item);
    Item* items = static_cast<Item*>(allocate(bytes));
    for (std::uint32_t i = 0; i < array.size; ++i) {
      new (&items[i]) Item(std::move(array.items[i]));
    }
    if (array.items != nullptr) {
      ::operator delete(array.items);
      const std::size_t old = std::size_t{array.capacity} * sizeof(Item) + allocation_overhead;
      used_ -= old;
      array.charged -= static_cast<std::uint32_t>(old);
    }
    array.items = items;
    array.capacity = capacity;
    array.charged += static_cast<std::uint32_t>(bytes + allocation_overhead);
  }
  for (std::uint32_t i = size; i < array.size; ++i) array.items[i].clear();
  for (std::uint32_t i = array.size; i < size; ++i) new (&array.items[i]) Item();
  array.size = size;
}

Item Heap::make_cell(Item value) {
  auto* cell = new (allocate(sizeof(Cell))) Cell();
  link(cell, HeapObject::Kind::cell, sizeof(Cell) + allocation_overhead);
  cell->value = std::move(value);
  return Item::adopt(cell);
}

Item Heap::make_block(const bytecode::Function& prototype, std::uint32_t module,
                      std::uint32_t cells) {
  const std::size_t size = sizeof(Block) + std::size_t{cells} * sizeof(Item);
  auto* block = new (allocate(size)) Block();
  link(block, HeapObject::Kind::block, static_cast<std::uint32_t>(size + allocation_overhead));
  block->prototype = &prototype;
  block->module = module;
  block->count = cells;
  for (std::uint32_t i = 0; i < cells; ++i) new (&block->cells()[i]) Item();
  return Item::adopt(block);
}

Item Heap::make_object(const NativeClass& type, std::uint32_t variables) {
  const std::size_t size = sizeof(Object) + std::size_t{variables} * sizeof(Item);
  auto* object = new (allocate(size)) Object();
  link(object, HeapObject::Kind::object, static_cast<std::uint32_t>(size + allocation_overhead));
  object->type = &type;
  object->count = variables;
  for (std::uint32_t i = 0; i < variables; ++i) new (&object->variables()[i]) Item();
  return Item::adopt(object);
}

void Heap::destroy(HeapObject* object) noexcept {
  // Out of the list of live objects; `next` now chains the doomed.
  if (object->previous != nullptr) object->previous->next = object->next;
  else objects_ = object->next;
  if (object->next != nullptr) object->next->previous = object->previous;
  object->previous = nullptr;
  object->next = doomed_;
  doomed_ = object;
  if (draining_) return;  // the loop below, further up, takes it
  draining_ = true;
  while (doomed_ != nullptr) {
    HeapObject* next = doomed_;
    doomed_ = next->next;
    release_children(next);
    free_memory(next);
  }
  draining_ = false;
}

void Heap::release_children(HeapObject* object) noexcept {
  switch (object->kind) {
    case HeapObject::Kind::string: break;
    case HeapObject::Kind::array: {
      auto* array = static_cast<Array*>(object);
      for (std::uint32_t i = 0; i < array->size; ++i) array->items[i].clear();
      break;
    }
    case HeapObject::Kind::cell: static_cast<Cell*>(object)->value.clear(); break;
    case HeapObject::Kind::block: {
      auto* block = static_cast<Block*>(object);
      for (std::uint32_t i = 0; i < block->count; ++i) block->cells()[i].clear();
      break;
    }
    case HeapObject::Kind::object: {
      auto* instance = static_cast<Object*>(object);
      for (std::uint32_t i = 0; i < instance->count; ++i) instance->variables()[i].clear();
      break;
    }
  }
}

// Items left in the memory are NIL or, at the heap's end, references the
// heap frees itself: no destructor needs to run.
void Heap::free_memory(HeapObject* object) noexcept {
  used_ -= object->charged;
  if (object->kind == HeapObject::Kind::array) {
    ::operator delete(static_cast<Array*>(object)->items);
  }
  ::operator delete(object);
}

}  // namespace textvid::vm
