// The one interface of the runtime library's functions and classes: a
// native function gets the run and its call's arguments and result; no
// global holds the call in progress.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "vm/item.hpp"

namespace textvid::vm {

class Run;
class Args;

using NativeFunction = void (*)(Run& run, Args& args);

// Registered from tables; names are case-insensitive and only their first
// ten characters count.
struct NativeEntry {
  std::string_view name;
  NativeFunction function;
};

// EVAL(block, args...): the block's value; a non-block is the VM's
// "no exported method: EVAL". A script's own call of this native with a
// block runs the block in the calling dispatch loop, as a routine call
// runs (a frame, no nesting); any other call nests a loop (Run::evaluate).
void eval_native(Run& run, Args& args);

// A class of the runtime's own (Error, later Get and TBrowse): instance
// variables, each read by its name and assigned by `_` + its name, and
// methods. There are no user classes.
struct NativeMethod {
  std::string_view name;
  NativeFunction function;  // Args::self() is the object
};
struct NativeClass {
  std::string_view name;
  std::span<const std::string_view> variables;
  std::span<const NativeMethod> methods;
};

// A call's arguments, which lie on the VM's stack, and its result. The
// stack never moves, so the items stay where they are for the call's whole
// length, calls back into script code included.
class Args {
 public:
  Args(Run& run, Item* first, std::uint32_t count, Item& result, Item* self = nullptr)
      : run_(run), first_(first), count_(count), result_(result), self_(self) {}

  Run& run() const { return run_; }
  std::uint32_t count() const { return count_; }
  // The argument at 0-based `index`, read through a reference; NIL when
  // missing.
  const Item& operator[](std::uint32_t index) const {
    return index < count_ ? first_[index].read_through() : nil_item;
  }
  // The variable a by-reference argument stands for; null when passed by
  // value or missing.
  Item* variable(std::uint32_t index) const {
    return index < count_ && first_[index].is_reference() ? first_[index].target() : nullptr;
  }
  // A character argument's bytes, lent in place: the string is made the
  // only holder of its bytes first, so they may be overwritten (never past
  // their length; a NUL follows them). Empty when not a string.
  std::span<char> text_bytes(std::uint32_t index);

  Item& result() { return result_; }
  void set_result(Item value) { result_ = std::move(value); }
  Item* self() const { return self_; }

 private:
  Run& run_;
  Item* first_;
  std::uint32_t count_;
  Item& result_;
  Item* self_;
};

}  // namespace textvid::vm
