// How the runtime's functions take their arguments and give their result.
#pragma once

#include <string>

#include "binding/call.hpp"
#include "script/console.hpp"
#include "script/heap.hpp"
#include "script/limits.hpp"
#include "script/runtime_functions.hpp"

namespace textvid::script::runtime {

inline double number_arg(int position, const char* function) {
  const binding::Value& value = binding::arg(position);
  if (!value.is_number()) throw ArgumentError(std::string(function) + " needs a number");
  return value.number();
}

inline const std::string& string_arg(int position, const char* function) {
  const binding::Value& value = binding::arg(position);
  if (!value.is_string()) throw ArgumentError(std::string(function) + " needs a string");
  return value.string();
}

// The handle in the argument's own slot, valid for the call.
inline const binding::ArrayHandle& array_arg(int position, const char* function) {
  const binding::Value& value = binding::arg(position);
  if (!value.is_array()) throw ArgumentError(std::string(function) + " needs an array");
  return value.array();
}

// A count argument, truncated, below 1 as 0, refused past `max`.
inline std::size_t count_arg(int position, const char* function, std::size_t max) {
  const std::size_t count = to_count(number_arg(position, function), max);
  if (count > max) {
    throw ArgumentError(std::string(function) + " needs a count of at most " + std::to_string(max));
  }
  return count;
}

inline bool missing(int position) { return binding::arg(position).is_nil(); }

inline void check_length(std::size_t length, const char* function) {
  if (length > max_string_length) {
    throw ArgumentError(std::string(function) + " would make a string longer than 65535 bytes");
  }
}

// The call's result: a number, logical, string, array or value.
template <class Result>
void set_result(Result&& result) {
  *binding::current_call().result = binding::Value(std::forward<Result>(result));
}

// The heap of the run in progress (see RunInProgress); ArgumentError
// outside a run.
Heap& heap();

}  // namespace textvid::script::runtime
