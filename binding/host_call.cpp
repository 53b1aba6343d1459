#include "binding/host_call.hpp"

#include <vector>

#include "binding/call.hpp"

namespace textvid::binding {

std::optional<Value> call_by_name(const NameTable& names, std::string_view name,
                                  std::span<Value> arguments) {
  const NativeFunction function = names.resolve(name);
  if (function == nullptr) return std::nullopt;
  std::vector<Value*> slots;
  slots.reserve(arguments.size());
  for (Value& argument : arguments) slots.push_back(&argument);
  Value result;
  invoke(function, slots, result);
  return result;
}

}  // namespace textvid::binding
