// ARRAY AADD ASIZE ADEL AINS AFILL ASCAN AEVAL ASORT ACLONE ACOPY.
//
// A block these call may do anything to the array it was given: grow it
// (moving its items), shrink it, or BREAK out. So no pointer into an
// array's items is kept across a block's call: each element is read afresh
// by index, against the size it has then, and the array itself is held by
// a copy of its item so it outlives the call whatever the block assigns.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "arguments.hpp"
#include "runtime/functions.hpp"
#include "values/compare.hpp"

namespace textvid::runtime {

namespace {

using vm::Args;
using vm::Array;
using vm::GenCode;
using vm::Item;
using vm::Run;

// The elements [first, first + count) a start (from 1, default 1) and a
// count (default: to the end) pick, brought inside the array.
struct Range {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};
Range range_of(const Array& array, const Item& start, const Item& count) {
  const std::int64_t size = array.size;
  const std::int64_t from =
      std::clamp<std::int64_t>(start.is_number() ? whole(start) : 1, 1, size + 1) - 1;
  const std::int64_t most = size - from;
  const std::int64_t n = count.is_number() ? std::clamp<std::int64_t>(whole(count), 0, most) : most;
  return {static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(n)};
}

// Grows or shrinks `array` to `size` elements: past max_array_length a
// Bound error for `operation` (false: the array is left as it was).
bool resize(Run& run, Args& args, Array& array, std::int64_t size, std::string_view operation) {
  if (size > static_cast<std::int64_t>(vm::max_array_length)) {
    raise_error(run, args, GenCode::BOUND, operation);
    return false;
  }
  run.heap().resize(array, static_cast<std::uint32_t>(std::max<std::int64_t>(size, 0)));
  return true;
}

// ARRAY(nElements [, nElements...]): each element an array of the next
// dimension. Built level by level, never recursively.
void array(Run& run, Args& args) {
  if (args.count() == 0) return argument_error(run, args, "ARRAY");
  for (std::uint32_t i = 0; i < args.count(); ++i) {
    if (!args[i].is_number()) return argument_error(run, args, "ARRAY");
    if (whole(args[i]) < 0 || whole(args[i]) > static_cast<std::int64_t>(vm::max_array_length)) {
      return raise_error(run, args, GenCode::BOUND, "ARRAY");
    }
  }
  Item top = run.make_array(static_cast<std::size_t>(whole(args[0])));
  std::vector<Array*> level{top.array()};
  for (std::uint32_t d = 1; d < args.count(); ++d) {
    const auto size = static_cast<std::size_t>(whole(args[d]));
    const bool last = d + 1 == args.count();
    std::vector<Array*> next;
    for (Array* parent : level) {
      for (std::uint32_t i = 0; i < parent->size; ++i) {
        parent->items[i] = run.make_array(size);
        if (!last) next.push_back(parent->items[i].array());
      }
    }
    level = std::move(next);
  }
  args.set_result(std::move(top));
}

// AADD(aTarget, x): x, appended.
void aadd(Run& run, Args& args) {
  const Item held = args[0];
  if (!held.is_array()) return argument_error(run, args, "AADD");
  const Item value = args[1];
  Array& target = *held.array();
  if (!resize(run, args, target, std::int64_t{target.size} + 1, "AADD")) return;
  target.items[target.size - 1] = value;
  args.set_result(value);
}

// ASIZE(aTarget, nLength): the array, grown with NILs or cut.
void asize(Run& run, Args& args) {
  const Item held = args[0];
  if (!held.is_array() || !args[1].is_number()) return argument_error(run, args, "ASIZE");
  if (!resize(run, args, *held.array(), whole(args[1]), "ASIZE")) return;
  args.set_result(held);
}

// ADEL(aTarget, nPosition): the elements after it move down, the last
// becomes NIL; a position outside the array changes nothing.
void adel(Run& run, Args& args) {
  const Item held = args[0];
  if (!held.is_array()) return args.set_result(Item());
  Array& target = *held.array();
  const std::int64_t at = whole(args[1]);
  if (at >= 1 && at <= target.size) {
    charge_elements(run, target.size - at + 1);
    std::move(target.items + at, target.items + target.size, target.items + at - 1);
    target.items[target.size - 1].clear();
  }
  args.set_result(held);
}

// AINS(aTarget, nPosition): the elements from it move up, the last is
// lost, the position becomes NIL.
void ains(Run& run, Args& args) {
  const Item held = args[0];
  if (!held.is_array()) return args.set_result(Item());
  Array& target = *held.array();
  const std::int64_t at = whole(args[1]);
  if (at >= 1 && at <= target.size) {
    charge_elements(run, target.size - at + 1);
    std::move_backward(target.items + at - 1, target.items + target.size - 1,
                       target.items + target.size);
    target.items[at - 1].clear();
  }
  args.set_result(held);
}

// AFILL(aTarget, x [, nStart [, nCount]])
void afill(Run& run, Args& args) {
  const Item held = args[0];
  if (!held.is_array()) return args.set_result(Item());
  const Item value = args[1];
  Array& target = *held.array();
  const Range range = range_of(target, args[2], args[3]);
  charge_elements(run, range.count);
  for (std::uint32_t i = range.first; i < range.first + range.count; ++i) target.items[i] = value;
  args.set_result(held);
}

// `element = value` as the operator sees it for ASCAN: the same type and
// equal (strings under SET EXACT), NIL equal to NIL.
bool scan_equal(const Run& run, const Item& element, const Item& value) {
  if (element.is_string() && value.is_string()) {
    return values::string_equals(element.text(), value.text(), run.exact);
  }
  if (element.type() != value.type()) return false;
  switch (element.type()) {
    case vm::Type::nil: return true;
    case vm::Type::number: return element.number() == value.number();
    case vm::Type::date: return element.day() == value.day();
    case vm::Type::logical: return element.logical() == value.logical();
    default: return false;
  }
}

// ASCAN(aTarget, x | bSearch [, nStart [, nCount]]): the first element's
// position, 0 for none (and for a non-array).
void ascan(Run& run, Args& args) {
  const Item held = args[0];
  if (!held.is_array()) return args.set_result(count_item(0));
  const Item search = args[1];
  const Range range = range_of(*held.array(), args[2], args[3]);
  // A block's calls are charged as they are made.
  if (!search.is_block()) charge_elements(run, range.count);
  for (std::uint32_t i = range.first; i < range.first + range.count; ++i) {
    if (i >= held.array()->size) break;  // a block may have cut the array
    const Item element = held.array()->items[i];
    bool found = false;
    if (search.is_block()) {
      const Item answer = run.evaluate(search, std::span<const Item>(&element, 1));
      found = answer.is_logical() && answer.logical();
    } else {
      found = scan_equal(run, element, search);
    }
    if (found) return args.set_result(count_item(i + 1));
  }
  args.set_result(count_item(0));
}

// AEVAL(aTarget, bBlock [, nStart [, nCount]]): the block with each
// element and its position; the array.
void aeval(Run& run, Args& args) {
  const Item held = args[0];
  const Item block = args[1];
  if (!held.is_array() || !block.is_block()) return argument_error(run, args, "AEVAL");
  const Range range = range_of(*held.array(), args[2], args[3]);
  for (std::uint32_t i = range.first; i < range.first + range.count; ++i) {
    if (i >= held.array()->size) break;
    const Item pair[2] = {held.array()->items[i], count_item(i + 1)};
    run.evaluate(block, pair);
  }
  args.set_result(held);
}

// The order ASORT gives without a block: numbers, dates, strings, then
// logicals, each type in its own order; every other value after them, as
// found.
int type_rank(const Item& item) {
  switch (item.type()) {
    case vm::Type::number: return 0;
    case vm::Type::date: return 1;
    case vm::Type::string:
    case vm::Type::memo: return 2;
    case vm::Type::logical: return 3;
    default: return 4;
  }
}
bool sorts_before(const Run& run, const Item& a, const Item& b) {
  const int ra = type_rank(a), rb = type_rank(b);
  if (ra != rb) return ra < rb;
  switch (ra) {
    case 0: return a.number() < b.number();
    case 1: return values::date_order(a.day(), b.day()) < 0;
    case 2: return values::string_order(a.text(), b.text(), run.exact) < 0;
    case 3: return values::logical_order(a.logical(), b.logical()) < 0;
    default: return false;
  }
}

// A stable merge sort, bottom up: n log n comparisons at most and no
// recursion, whatever the comparison answers (a block need not be a
// consistent order).
template <typename Before>
void merge_sort(std::vector<Item>& items, Before before) {
  std::vector<Item> buffer(items.size());
  for (std::size_t width = 1; width < items.size(); width *= 2) {
    for (std::size_t low = 0; low < items.size(); low += 2 * width) {
      const std::size_t mid = std::min(low + width, items.size());
      const std::size_t high = std::min(low + 2 * width, items.size());
      std::size_t i = low, j = mid, out = low;
      while (i < mid && j < high) {
        // Right first only when strictly before: equal elements keep
        // their order.
        buffer[out++] = before(items[j], items[i]) ? std::move(items[j++]) : std::move(items[i++]);
      }
      while (i < mid) buffer[out++] = std::move(items[i++]);
      while (j < high) buffer[out++] = std::move(items[j++]);
    }
    items.swap(buffer);
  }
}

// ASORT(aTarget [, nStart [, nCount [, bOrder]]]): the array, sorted in
// place. The elements are sorted as a copy and put back only when the
// sort is done, at the positions that still exist then: a block that
// BREAKs leaves the array as it was, one that resizes it leaves it valid.
void asort(Run& run, Args& args) {
  const Item held = args[0];
  if (!held.is_array()) return args.set_result(Item());
  const Item block = args[3];
  const Range range = range_of(*held.array(), args[1], args[2]);
  // Each of the sort's passes moves every element once and compares it at
  // most once: charged up front without a block, as made with one.
  std::uint64_t passes = 1;
  for (std::uint64_t width = 1; width < range.count; width *= 2) ++passes;
  charge_elements(run, range.count * (block.is_block() ? 1 : 2 * passes));
  const Item* from = held.array()->items + range.first;
  std::vector<Item> items(from, from + range.count);
  if (block.is_block()) {
    merge_sort(items, [&](const Item& a, const Item& b) {
      const Item pair[2] = {a, b};
      const Item answer = run.evaluate(block, pair);
      return answer.is_logical() && answer.logical();
    });
  } else {
    merge_sort(items, [&](const Item& a, const Item& b) { return sorts_before(run, a, b); });
  }
  Array& target = *held.array();
  for (std::uint32_t i = 0; i < range.count && range.first + i < target.size; ++i) {
    target.items[range.first + i] = std::move(items[i]);
  }
  args.set_result(held);
}

// ACLONE(aSource): a copy of the array and of every array inside it, the
// same array cloned once, so shared and cyclic arrays keep their shape.
// Iterative: nesting depth costs no C++ stack.
void aclone(Run& run, Args& args) {
  const Item source = args[0];
  if (!source.is_array()) return args.set_result(Item());
  std::unordered_map<const Array*, Item> clones;
  std::vector<const Array*> pending;
  auto clone_of = [&](const Array* original) -> Item {
    const auto found = clones.find(original);
    if (found != clones.end()) return found->second;
    Item copy = run.heap().make_array(original->size);
    clones.emplace(original, copy);
    pending.push_back(original);
    return copy;
  };
  Item top = clone_of(source.array());
  while (!pending.empty()) {
    const Array* original = pending.back();
    pending.pop_back();
    Array* copy = clones.at(original).array();
    for (std::uint32_t i = 0; i < original->size; ++i) {
      const Item& element = original->items[i];
      copy->items[i] = element.is_array() ? clone_of(element.array()) : element;
    }
  }
  args.set_result(std::move(top));
}

// ACOPY(aSource, aTarget [, nStart [, nCount [, nTargetPos]]]): the
// target, with as many of the source's elements as fit from nTargetPos.
void acopy(Run& run, Args& args) {
  const Item source = args[0];
  const Item target = args[1];
  if (!source.is_array() || !target.is_array()) return args.set_result(target);
  const Range range = range_of(*source.array(), args[2], args[3]);
  charge_elements(run, range.count);
  const Array& from = *source.array();
  Array& to = *target.array();
  const std::int64_t at = args[4].is_number() ? std::max<std::int64_t>(whole(args[4]), 1) : 1;
  for (std::uint32_t i = 0; i < range.count && at - 1 + i < to.size; ++i) {
    to.items[at - 1 + i] = from.items[range.first + i];
  }
  args.set_result(target);
}

constexpr vm::NativeEntry functions[] = {
    {"ARRAY", array}, {"AADD", aadd},     {"ASIZE", asize}, {"ADEL", adel},
    {"AINS", ains},   {"AFILL", afill},   {"ASCAN", ascan}, {"AEVAL", aeval},
    {"ASORT", asort}, {"ACLONE", aclone}, {"ACOPY", acopy},
};

}  // namespace

std::span<const vm::NativeEntry> array_functions() { return functions; }

}  // namespace textvid::runtime
