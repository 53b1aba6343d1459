// What the VM asks of the layers above it, which the host installs: the
// fields of open tables, the selection of work areas, and the compiler
// for macros.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bytecode/module.hpp"
#include "vm/item.hpp"

namespace textvid::vm {

class Heap;

// The host's own state (its console, its settings), which its natives
// reach through Run::host().
class Host {
 public:
  virtual ~Host() = default;
  // Called every few hundred statements, so that a live front end keeps
  // its screen current while a script computes. A std::bad_alloc thrown
  // here (the host saw memory run short) ends the run with "out of memory"
  // at the statement; anything else it throws passes through the run.
  virtual void poll() {}
};

// Fields as names: in the current work area (alias empty) or a named one.
// Without one installed, no tables are open.
class FieldAccess {
 public:
  enum class Result { done, no_field, no_alias };
  virtual ~FieldAccess() = default;
  // `value` is set when done; strings through `heap`.
  virtual Result read(std::string_view alias, std::string_view field, Heap& heap, Item& value) = 0;
  virtual Result assign(std::string_view alias, std::string_view field, const Item& value) = 0;
};

// Selecting work areas by alias or number, for `alias->(expr)`,
// `(expr)->field` and `&alias->field`: the expression runs with the area
// selected, then the one selected before is selected again, also when the
// expression breaks out. Without one installed, no alias exists.
class WorkAreas {
 public:
  virtual ~WorkAreas() = default;
  // Selects the area `alias` names (an alias as a string, or an area's
  // number). Gives false, changing nothing, when there is no such area;
  // else true, with `previous` the area selected before.
  virtual bool select(const Item& alias, std::uint32_t& previous) = 0;
  // Selects again an area a select() gave as `previous`.
  virtual void restore(std::uint32_t previous) = 0;
};

// `&name` and `&(expr)` at run time.
class MacroCompiler {
 public:
  virtual ~MacroCompiler() = default;
  // Compiles the expression `text` into `module`, whose first function
  // takes no parameters and returns the expression's value. Gives false
  // and sets `error` when the text is no expression.
  virtual bool compile(std::string_view text, bytecode::Module& module, std::string& error) = 0;
};

}  // namespace textvid::vm
