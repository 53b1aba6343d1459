// The runtime's table of native functions, looked up by name.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace textvid::binding {

// A native function takes no native arguments and returns nothing: it
// reaches its script arguments and sets its result through the call in
// progress (call.hpp).
using NativeFunction = void (*)();

struct NativeEntry {
  std::string_view name;  // upper case, as registered
  NativeFunction function;
};

// Names are case-insensitive and only their first `significant_length`
// characters count, so `showformatX` finds SHOWFORMAT. Resolve a name once
// and keep the returned function: calling it needs no lookup.
class NameTable {
 public:
  static constexpr std::size_t significant_length = 10;

  // A later entry whose significant name equals an earlier one replaces it.
  void add(std::string_view name, NativeFunction function);
  void add(std::span<const NativeEntry> entries);

  // The function registered under `name`, or null when there is none.
  NativeFunction resolve(std::string_view name) const;

 private:
  static std::string key_of(std::string_view name);

  struct Slot {
    std::string key;
    NativeFunction function;
  };
  std::vector<Slot> slots_;
};

}  // namespace textvid::binding
