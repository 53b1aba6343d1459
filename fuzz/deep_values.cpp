#include "fuzz/deep_values.hpp"

#include "vm/errors.hpp"
#include "vm/run.hpp"

namespace textvid::fuzz {
namespace {

void fuzz_deep(vm::Run& run, vm::Args& args) {
  const vm::Item& levels = args[0];
  if (!levels.is_number() || levels.number() < 0 || levels.number() > max_deep_levels) {
    vm::ErrorSpec spec;
    spec.code = vm::GenCode::ARG;
    spec.description = "FUZZDEEP takes 0 to " + std::to_string(max_deep_levels) + " levels";
    spec.operation = "FUZZDEEP";
    run.raise(std::move(spec));
    return;
  }
  const bool shared = args[1].is_logical() && args[1].logical();
  vm::Item value = run.make_array(0);
  for (int level = static_cast<int>(levels.number()); level > 0; --level) {
    vm::Item outer = run.make_array(shared ? 2 : 1);
    if (shared) outer.array()->items[1] = value;
    outer.array()->items[0] = std::move(value);
    value = std::move(outer);
  }
  args.set_result(std::move(value));
}

}  // namespace

vm::NativeEntry deep_values_function() { return {"FUZZDEEP", fuzz_deep}; }

}  // namespace textvid::fuzz
