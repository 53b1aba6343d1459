#include "abbreviations.hpp"

#include <optional>
#include <string>
#include <vector>

#include "bytecode/names.hpp"

namespace textvid::program {
namespace {

struct NativeName {
  std::string key;  // the significant name
  std::uint32_t index;
};

// The native `key` begins, if exactly one does. Entries of one significant
// name count once, the later one answering, as the linker takes them.
std::optional<std::uint32_t> only_native_beginning(const std::string& key,
                                                   const std::vector<NativeName>& names) {
  std::optional<std::uint32_t> found;
  const std::string* found_key = nullptr;
  for (const NativeName& name : names) {
    if (!name.key.starts_with(key)) continue;
    if (found_key != nullptr && *found_key != name.key) return std::nullopt;
    found = name.index;
    found_key = &name.key;
  }
  return found;
}

}  // namespace

void resolve_abbreviations(bytecode::Program& program, std::span<const vm::NativeEntry> natives) {
  std::vector<NativeName> names;
  names.reserve(natives.size());
  for (std::size_t i = 0; i < natives.size(); ++i) {
    names.push_back({bytecode::significant_name(natives[i].name), static_cast<std::uint32_t>(i)});
  }
  for (bytecode::Program::Linked& linked : program.linked) {
    for (bytecode::CallTarget& call : linked.calls) {
      if (call.kind != bytecode::CallTarget::Kind::unresolved) continue;
      const std::string key = bytecode::significant_name(call.name);
      if (key.size() < shortest_abbreviation) continue;
      if (const std::optional<std::uint32_t> index = only_native_beginning(key, names)) {
        call.kind = bytecode::CallTarget::Kind::native;
        call.function = *index;
      }
    }
  }
}

}  // namespace textvid::program
