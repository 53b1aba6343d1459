// ARRAY, AADD, ASIZE, ADEL, AINS, ASCAN, AFILL. Arrays are shared: each of
// these changes the array itself, wherever else it is held.
#include <algorithm>
#include <array>

#include "format.hpp"
#include "function_families.hpp"
#include "runtime_arguments.hpp"

namespace textvid::script::runtime {
namespace {

using binding::Value;

// What an element keeps beyond its slot, for the budget.
std::uint64_t cost_of(const Value& value) { return sizeof(Value) + Heap::bytes_of(value); }

std::size_t size_arg(int position, const char* function) {
  const std::size_t size = to_count(number_arg(position, function), max_array_length);
  if (size > max_array_length) {
    throw ArgumentError(std::string(function) + " would make an array longer than 65535 elements");
  }
  return size;
}

// An element's position argument: 1 to the array's size.
std::size_t position_arg(int position, const char* function, const binding::Array& array) {
  const double number = number_arg(position, function);
  const std::size_t at = to_count(number, array.items.size());
  if (at == 0 || at > array.items.size()) {
    throw ArgumentError(std::string(function) + ": index " + format_value(Value(number)) +
                        " is out of range for an array of " + std::to_string(array.items.size()) +
                        " elements");
  }
  return at - 1;
}

binding::ArrayHandle make_dimensions(int from, int to) {
  const std::size_t size = size_arg(from, "ARRAY");
  binding::ArrayHandle array = heap().make_array(size);
  if (from < to) {
    for (Value& item : array->items) item = Value(make_dimensions(from + 1, to));
  }
  return array;
}

// ARRAY(n[, m ...]): n NIL elements; with more sizes, each element an
// array of the next size.
void ARRAY() {
  int dimensions = static_cast<int>(binding::current_call().arguments.size());
  if (dimensions == 0) dimensions = 1;
  set_result(make_dimensions(1, dimensions));
}

// AADD(a, value): appends value; gives value.
void AADD() {
  binding::Array& array = *array_arg(1, "AADD");
  if (array.items.size() == max_array_length) {
    throw ArgumentError("AADD would make an array longer than 65535 elements");
  }
  const Value value = binding::arg(2);
  heap().charge(cost_of(value));
  array.items.push_back(value);
  set_result(value);
}

// ASIZE(a, n): a with n elements, new ones NIL.
void ASIZE() {
  const binding::ArrayHandle& handle = array_arg(1, "ASIZE");
  const std::size_t size = size_arg(2, "ASIZE");
  if (size > handle->items.size()) heap().charge((size - handle->items.size()) * sizeof(Value));
  handle->items.resize(size);
  set_result(handle);
}

// ADEL(a, i): removes element i, moves the rest down and leaves NIL last;
// the size stays.
void ADEL() {
  const binding::ArrayHandle& handle = array_arg(1, "ADEL");
  binding::Array& array = *handle;
  const std::size_t at = position_arg(2, "ADEL", array);
  std::move(array.items.begin() + static_cast<std::ptrdiff_t>(at) + 1, array.items.end(),
            array.items.begin() + static_cast<std::ptrdiff_t>(at));
  array.items.back() = Value();
  set_result(handle);
}

// AINS(a, i): moves elements i and up one place up, losing the last, and
// makes element i NIL; the size stays.
void AINS() {
  const binding::ArrayHandle& handle = array_arg(1, "AINS");
  binding::Array& array = *handle;
  const std::size_t at = position_arg(2, "AINS", array);
  std::move_backward(array.items.begin() + static_cast<std::ptrdiff_t>(at), array.items.end() - 1,
                     array.items.end());
  array.items[at] = Value();
  set_result(handle);
}

// The range [first, end) of ASCAN's and AFILL's optional start and count.
std::pair<std::size_t, std::size_t> range_args(int position, const char* function,
                                               const binding::Array& array) {
  const std::size_t size = array.items.size();
  std::size_t first = 0;
  if (!missing(position)) {
    const std::size_t start = to_count(number_arg(position, function), size);
    first = start == 0 ? 0 : start - 1;
  }
  if (first > size) first = size;
  std::size_t end = size;
  if (!missing(position + 1)) {
    end = first + std::min(to_count(number_arg(position + 1, function), size), size - first);
  }
  return {first, end};
}

// ASCAN's test: `=` as the language has it: a string matches one that
// starts with the value sought; arrays match when they are the same one.
bool matches(const Value& item, const Value& sought) {
  if (item.is_string() && sought.is_string()) {
    return item.string().compare(0, sought.string().size(), sought.string()) == 0 &&
           item.string().size() >= sought.string().size();
  }
  return item == sought;
}

// ASCAN(a, value[, start[, count]]): where value first is, from 1; 0 when
// it is not there.
void ASCAN() {
  const binding::Array& array = *array_arg(1, "ASCAN");
  const Value& sought = binding::arg(2);
  const auto [first, end] = range_args(3, "ASCAN", array);
  for (std::size_t i = first; i < end; ++i) {
    if (matches(array.items[i], sought)) return set_result(double(i + 1));
  }
  set_result(0.0);
}

// AFILL(a, value[, start[, count]]): value into every element of the range.
void AFILL() {
  const binding::ArrayHandle& handle = array_arg(1, "AFILL");
  binding::Array& array = *handle;
  const Value value = binding::arg(2);
  const auto [first, end] = range_args(3, "AFILL", array);
  heap().charge((end - first) * Heap::bytes_of(value));
  std::fill(array.items.begin() + static_cast<std::ptrdiff_t>(first),
            array.items.begin() + static_cast<std::ptrdiff_t>(end), value);
  set_result(handle);
}

constexpr std::array table{
    binding::NativeEntry{"ARRAY", ARRAY}, binding::NativeEntry{"AADD", AADD},
    binding::NativeEntry{"ASIZE", ASIZE}, binding::NativeEntry{"ADEL", ADEL},
    binding::NativeEntry{"AINS", AINS},   binding::NativeEntry{"ASCAN", ASCAN},
    binding::NativeEntry{"AFILL", AFILL},
};

}  // namespace

void register_array_functions(binding::NameTable& names) { names.add(table); }

}  // namespace textvid::script::runtime
