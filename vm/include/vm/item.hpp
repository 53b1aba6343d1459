// A value as the VM holds it: sixteen bytes, a tag and the payload. Numbers
// keep the display width and decimals Clipper keeps with them; strings,
// arrays, codeblocks, objects and captured cells live on the run's heap and
// are counted references; a reference item stands for a variable passed
// with `@`.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

namespace textvid::bytecode {
struct Function;
}

namespace textvid::vm {

class Heap;
struct NativeClass;

// Clipper's types as a script sees them (VALTYPE's letters in comments).
enum class Type : std::uint8_t {
  nil,        // U
  number,     // N
  date,       // D
  logical,    // L
  string,     // C
  memo,       // M: a string flavour
  array,      // A
  block,      // B
  object,     // O
  reference,  // a variable passed with @; never seen by a script as such
};

// Every heap object starts with this. Objects of one run are linked in
// one list, so that the run's end frees what cycles keep alive.
struct HeapObject {
  enum class Kind : std::uint8_t { string, array, cell, block, object };
  Heap* heap = nullptr;
  HeapObject* previous = nullptr;
  HeapObject* next = nullptr;  // also the chain of objects waiting to be freed
  std::uint32_t refs = 1;
  std::uint32_t charged = 0;  // bytes the budget was charged for it
  Kind kind = Kind::string;
  // A constant of the program (a string literal's bytes): held by the run
  // for its whole length and never written in place, however it is lent.
  bool frozen = false;
};

class Item;

// Immutable while shared (refs > 1). `length` bytes, then a NUL.
struct String : HeapObject {
  std::uint32_t length = 0;
  std::uint32_t capacity = 0;  // bytes before the NUL's room
  char* bytes() { return reinterpret_cast<char*>(this + 1); }
  const char* bytes() const { return reinterpret_cast<const char*>(this + 1); }
  std::string_view view() const { return {bytes(), length}; }
};

struct Array : HeapObject {
  std::uint32_t size = 0;
  std::uint32_t capacity = 0;
  Item* items = nullptr;  // `capacity` slots, the first `size` live
};

// A variable a codeblock captured, or a memvar's value.
struct Cell;

struct Block : HeapObject {
  const bytecode::Function* prototype = nullptr;
  std::uint32_t module = 0;         // whose statics and names its code uses
  std::uint32_t count = 0;          // cells, after the header
  const Item* constants = nullptr;  // the prototype's, made by the run
  Item* cells() { return reinterpret_cast<Item*>(this + 1); }
};

struct Object : HeapObject {
  const NativeClass* type = nullptr;
  std::uint32_t count = 0;  // instance variables, after the header
  Item* variables() { return reinterpret_cast<Item*>(this + 1); }
};

void destroy(HeapObject* object) noexcept;  // heap.cpp: the last reference went

class Item {
 public:
  Item() noexcept = default;
  Item(const Item& other) noexcept : word_(other.word_), payload_(other.payload_) { retain(); }
  Item(Item&& other) noexcept : word_(other.word_), payload_(other.payload_) { other.word_ = 0; }
  Item& operator=(const Item& other) noexcept {
    other.retain();
    release();
    word_ = other.word_;
    payload_ = other.payload_;
    return *this;
  }
  Item& operator=(Item&& other) noexcept {
    if (this != &other) {
      release();
      word_ = other.word_;
      payload_ = other.payload_;
      other.word_ = 0;
    }
    return *this;
  }
  ~Item() { release(); }

  static Item number(double value, std::uint8_t width, std::uint8_t decimals) {
    Item item(Tag::number, width, decimals);
    item.payload_.number = value;
    return item;
  }
  static Item integer(std::int32_t value) { return number(value, 10, 0); }
  static Item logical(bool value) {
    Item item(Tag::logical);
    item.payload_.logical = value ? 1 : 0;
    return item;
  }
  // Days since the calendar's start; 0 is the empty date.
  static Item date(std::int32_t day) {
    Item item(Tag::date);
    item.payload_.day = day;
    return item;
  }
  // Takes over the creator's reference (the object starts with refs 1).
  static Item adopt(HeapObject* object, bool memo = false);
  // A reference to a slot that outlives the reference (a local of a frame
  // below, a static).
  static Item slot_reference(Item* slot) {
    Item item(Tag::slot_ref);
    item.payload_.slot = slot;
    return item;
  }
  static Item cell_reference(Cell* cell);                            // counts the cell
  static Item element_reference(Array* array, std::uint32_t index);  // counts the array

  Type type() const;
  bool is_nil() const { return tag() == Tag::nil; }
  bool is_number() const { return tag() == Tag::number; }
  bool is_logical() const { return tag() == Tag::logical; }
  bool is_date() const { return tag() == Tag::date; }
  bool is_string() const { return tag() == Tag::string || tag() == Tag::memo; }
  bool is_array() const { return tag() == Tag::array; }
  bool is_block() const { return tag() == Tag::block; }
  bool is_object() const { return tag() == Tag::object; }
  bool is_reference() const {
    return tag() == Tag::slot_ref || tag() == Tag::cell_ref || tag() == Tag::element_ref;
  }

  double number() const { return payload_.number; }
  std::uint8_t width() const { return static_cast<std::uint8_t>(word_ >> 8); }
  std::uint8_t decimals() const { return static_cast<std::uint8_t>(word_ >> 16); }
  bool logical() const { return payload_.logical != 0; }
  std::int32_t day() const { return static_cast<std::int32_t>(payload_.day); }
  String* string() const { return static_cast<String*>(payload_.object); }
  std::string_view text() const { return string()->view(); }
  Array* array() const { return static_cast<Array*>(payload_.object); }
  Block* block() const { return static_cast<Block*>(payload_.object); }
  Object* object() const { return static_cast<Object*>(payload_.object); }
  HeapObject* heap_object() const { return is_counted() ? payload_.object : nullptr; }

  // The variable a reference stands for (null for an element index past
  // its array's end); null for any other item.
  Item* target() const;
  // A reference's target, any other item itself; a dangling element
  // reference reads as NIL.
  const Item& read_through() const;

  // A string becomes a memo (the same bytes, the other flavour).
  void mark_memo() {
    if (tag() == Tag::string) word_ = (word_ & ~std::uint64_t{0xFF}) | std::uint64_t(Tag::memo);
  }

  // Sets the item to NIL, letting go of what it held.
  void clear() noexcept {
    release();
    word_ = 0;
  }

 private:
  // Counted tags last: one comparison tells whether to count.
  enum class Tag : std::uint8_t {
    nil,
    number,
    date,
    logical,
    slot_ref,
    string,
    memo,
    array,
    block,
    object,
    cell_ref,
    element_ref,
  };
  explicit Item(Tag tag, std::uint8_t width = 0, std::uint8_t decimals = 0)
      : word_(static_cast<std::uint64_t>(tag) | std::uint64_t{width} << 8 |
              std::uint64_t{decimals} << 16) {}
  Tag tag() const { return static_cast<Tag>(word_ & 0xFF); }
  bool is_counted() const { return tag() >= Tag::string; }
  std::uint32_t index() const { return static_cast<std::uint32_t>(word_ >> 32); }
  void retain() const noexcept {
    if (is_counted()) ++payload_.object->refs;
  }
  void release() noexcept {
    if (is_counted() && --payload_.object->refs == 0) destroy(payload_.object);
  }

  // Bits 0-7 the tag, 8-15 the width, 16-23 the decimals, 32-63 an
  // element reference's index.
  std::uint64_t word_ = 0;
  // Every member is eight bytes: a payload is written whole, and read
  // back whole when the item is copied, without a partial store to wait
  // for.
  union Payload {
    double number;
    std::int64_t day;
    std::uint64_t logical;  // 0 or 1
    HeapObject* object;
    Item* slot;
  } payload_{};
};

static_assert(sizeof(Item) == 16, "an item is sixteen bytes");

struct Cell : HeapObject {
  Item value;
};

inline Item Item::adopt(HeapObject* object, bool memo) {
  Tag tag = Tag::string;
  switch (object->kind) {
    case HeapObject::Kind::string: tag = memo ? Tag::memo : Tag::string; break;
    case HeapObject::Kind::array: tag = Tag::array; break;
    case HeapObject::Kind::block: tag = Tag::block; break;
    case HeapObject::Kind::object: tag = Tag::object; break;
    case HeapObject::Kind::cell: tag = Tag::cell_ref; break;
  }
  Item item(tag);
  item.payload_.object = object;
  return item;
}

inline Item Item::cell_reference(Cell* cell) {
  Item item(Tag::cell_ref);
  item.payload_.object = cell;
  ++cell->refs;
  return item;
}

inline Item Item::element_reference(Array* array, std::uint32_t index) {
  Item item(Tag::element_ref);
  item.word_ |= std::uint64_t{index} << 32;
  item.payload_.object = array;
  ++array->refs;
  return item;
}

inline Type Item::type() const {
  switch (tag()) {
    case Tag::nil: return Type::nil;
    case Tag::number: return Type::number;
    case Tag::date: return Type::date;
    case Tag::logical: return Type::logical;
    case Tag::string: return Type::string;
    case Tag::memo: return Type::memo;
    case Tag::array: return Type::array;
    case Tag::block: return Type::block;
    case Tag::object: return Type::object;
    default: return Type::reference;
  }
}

inline Item* Item::target() const {
  switch (tag()) {
    case Tag::slot_ref: return payload_.slot;
    case Tag::cell_ref: return &static_cast<Cell*>(payload_.object)->value;
    case Tag::element_ref: {
      Array* a = static_cast<Array*>(payload_.object);
      return index() < a->size ? &a->items[index()] : nullptr;
    }
    default: return nullptr;
  }
}

inline const Item nil_item{};

inline const Item& Item::read_through() const {
  if (!is_reference()) return *this;
  const Item* t = target();
  return t != nullptr ? *t : nil_item;
}

}  // namespace textvid::vm
