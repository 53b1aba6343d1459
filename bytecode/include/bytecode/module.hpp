// One source file compiled, and the program its modules link into.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bytecode/function.hpp"

namespace textvid::bytecode {

// A module names what it uses outside itself in three tables, each
// indexed by 16 bits from its code: functions it calls, dynamic names
// (memvars, fields, aliases) and messages. Names are kept as written;
// they compare by significant_name.
struct ModuleNameLookup;  // code_builder.cpp

// Where a module's builders keep their name index: shared by the builders
// of one module, never by a copy (which indexes its own tables afresh).
class NameLookupSlot {
 public:
  NameLookupSlot() = default;
  NameLookupSlot(const NameLookupSlot&) {}
  NameLookupSlot& operator=(const NameLookupSlot&) {
    lookup.reset();
    return *this;
  }
  NameLookupSlot(NameLookupSlot&&) noexcept = default;
  NameLookupSlot& operator=(NameLookupSlot&&) noexcept = default;
  ~NameLookupSlot() = default;

  std::shared_ptr<ModuleNameLookup> lookup;
};

struct Module {
  std::vector<std::string> files;  // the line tables' file indexes; files[0] is the module's
  std::vector<Function> functions;
  std::uint16_t statics = 0;  // file-wide and function STATICs together
  // The routine that gives the statics their first values, run once before
  // the program starts; -1 when none. Never the main module's first
  // function, which is where the program starts.
  std::int32_t static_init = -1;
  std::vector<std::string> function_refs;
  std::vector<std::string> symbol_refs;
  std::vector<std::string> message_refs;
  // The builders' index of the three tables by significant name, made by
  // the first builder; not part of what the module means (the code
  // generator lets it go when the module is done).
  NameLookupSlot name_lookup;
};

// What a call reference of a module came to at link time.
struct CallTarget {
  enum class Kind : std::uint8_t { script, native, unresolved } kind = Kind::unresolved;
  std::uint32_t module = 0;    // script: the module and its function
  std::uint32_t function = 0;  // native: the native's index
  std::string name;            // as written, for "undefined function NAME"
};

// The modules joined: every name resolved once.
struct Program {
  struct Linked {
    std::vector<CallTarget> calls;        // per function_refs entry
    std::vector<std::uint32_t> symbols;   // per symbol_refs entry: index into symbols
    std::vector<std::uint32_t> messages;  // per message_refs entry: index into messages
  };
  std::vector<Module> modules;
  std::vector<Linked> linked;         // per module
  std::vector<std::string> symbols;   // significant names of every dynamic name
  std::vector<std::string> messages;  // significant names of every message
  std::uint32_t main_module = 0;      // the program starts at its first function
};

// Joins `modules` into a program. A call by name goes to, in order: a
// STATIC FUNCTION of the calling module, a non-static function of any
// module (the first that defines it), the native of that name
// (`natives[i]` gives native index i), or stays unresolved, raising
// "undefined function" only when reached. The first module is the main
// one. Refuses (std::invalid_argument) a program without functions or
// whose first function is its statics' initialiser.
Program link(std::vector<Module> modules, std::span<const std::string_view> natives);

// Interns `name` (by its significant part) in a program's table of
// symbols or messages; gives its index. For names met at run time
// (macros).
std::uint32_t intern(std::vector<std::string>& table, std::string_view name);

}  // namespace textvid::bytecode
