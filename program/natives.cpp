#include "natives.hpp"

#include <utility>
#include <vector>

#include "crt/functions.hpp"
#include "module/functions.hpp"
#include "module_work.hpp"
#include "program/binding_native.hpp"
#include "runtime/functions.hpp"

namespace textvid::program {
namespace {

template <std::size_t... index>
void add_module_functions(std::vector<vm::NativeEntry>& table, std::index_sequence<index...>) {
  (table.push_back(
       {module::functions[index].name,
        &binding_native<module::functions[index].function, module_work::entries[index].cells>}),
   ...);
}

std::vector<vm::NativeEntry> make_natives() {
  std::vector<vm::NativeEntry> table = runtime::runtime_functions();
  for (const vm::NativeEntry& entry : crt::crt_functions()) table.push_back(entry);
  for (const vm::NativeEntry& entry : host_functions()) table.push_back(entry);
  add_module_functions(table, std::make_index_sequence<module::functions.size()>());
  return table;
}

}  // namespace

std::span<const vm::NativeEntry> natives() {
  static const std::vector<vm::NativeEntry> table = make_natives();
  return table;
}

}  // namespace textvid::program
