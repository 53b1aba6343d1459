#include "binding/name_table.hpp"

#include <algorithm>

#include "charset/ascii.hpp"

namespace textvid::binding {

std::string NameTable::key_of(std::string_view name) {
  return charset::upper_ascii(name.substr(0, significant_length));
}

void NameTable::add(std::string_view name, NativeFunction function) {
  std::string key = key_of(name);
  auto same =
      std::find_if(slots_.begin(), slots_.end(), [&](const Slot& slot) { return slot.key == key; });
  if (same != slots_.end()) {
    same->function = function;
  } else {
    slots_.push_back({std::move(key), function});
  }
}

void NameTable::add(std::span<const NativeEntry> entries) {
  for (const NativeEntry& entry : entries) add(entry.name, entry.function);
}

NativeFunction NameTable::resolve(std::string_view name) const {
  const std::string key = key_of(name);
  for (const Slot& slot : slots_) {
    if (slot.key == key) return slot.function;
  }
  return nullptr;
}

}  // namespace textvid::binding
