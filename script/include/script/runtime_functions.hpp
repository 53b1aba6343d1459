// The runtime's own functions that scripts call by name beside the
// module's: strings, numbers, arrays, the clock and the keyboard.
#pragma once

#include <stdexcept>
#include <string>

#include "binding/name_table.hpp"
#include "script/console.hpp"
#include "script/heap.hpp"
#include "script/limits.hpp"

namespace textvid::script {

void register_runtime_functions(binding::NameTable& table);

// Thrown by a runtime function given arguments it cannot use; the
// interpreter reports it at the call.
class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The run in progress, which INKEY asks for keys and the array functions
// charge for what they keep. Outside a run, INKEY answers 0 and arrays
// cannot be made.
class RunInProgress {
 public:
  RunInProgress(Console& console, Heap& heap);
  ~RunInProgress();
  RunInProgress(const RunInProgress&) = delete;
  RunInProgress& operator=(const RunInProgress&) = delete;

 private:
  Console* outer_console_;
  Heap* outer_heap_;
};

}  // namespace textvid::script
