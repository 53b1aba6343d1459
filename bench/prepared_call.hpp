// A script call prepared outside the timed loop, as a script host holds
// it: the function resolved by name once, its arguments already runtime
// values. Calling it does what a script's call does and nothing more.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "binding/call.hpp"
#include "binding/name_table.hpp"
#include "binding/value.hpp"

namespace textvid::bench {

class PreparedCall {
 public:
  PreparedCall(const binding::NameTable& names, std::string_view name,
               std::vector<binding::Value> arguments)
      : function_(names.resolve(name)), values_(std::move(arguments)) {
    if (function_ == nullptr) {
      std::fprintf(stderr, "no function named %.*s\n", static_cast<int>(name.size()), name.data());
      std::abort();
    }
    for (binding::Value& value : values_) slots_.push_back(&value);
  }
  // Moving keeps the values where they are, so the slots stay valid.
  PreparedCall(PreparedCall&&) = default;
  PreparedCall(const PreparedCall&) = delete;
  PreparedCall& operator=(const PreparedCall&) = delete;

  void operator()() { binding::invoke(function_, slots_, result_); }

  const binding::Value& result() const { return result_; }

 private:
  binding::NativeFunction function_;
  std::vector<binding::Value> values_;
  std::vector<binding::Value*> slots_;
  binding::Value result_;
};

}  // namespace textvid::bench
