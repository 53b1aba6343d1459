// The run's own records: modules with their statics and resolved names,
// dynamic symbols, frames, sequences and PRIVATEs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bytecode/function.hpp"
#include "bytecode/module.hpp"
#include "vm/item.hpp"
#include "vm/native.hpp"
#include "vm/run.hpp"

namespace textvid::vm {

// What a call reference came to: a script routine, a native, or nothing
// (raising "undefined function" when reached).
struct Run::Target {
  const bytecode::Function* function = nullptr;
  std::uint32_t module = 0;
  const Item* constants = nullptr;
  NativeFunction native = nullptr;
  std::string name;
};

struct Run::ModuleState {
  const bytecode::Module* module = nullptr;
  std::vector<Item> statics;
  std::vector<Target> calls;          // per function reference
  std::vector<Symbol*> symbols;       // per symbol reference: the run's symbol (never moves)
  std::vector<std::string> messages;  // per message reference: its significant name
};

// A dynamic name: the memvar it currently stands for, if any. A PRIVATE
// hides the binding before it (kept on privates_) until its creator
// returns; reading one is one indirection through here.
struct Run::Symbol {
  std::string name;      // significant
  Cell* cell = nullptr;  // the current binding (one reference of its own); null: none
};

struct Run::Private {
  Symbol* symbol;
  Cell* hidden;  // the binding to restore (its reference moves here)
};

struct Run::Frame {
  const bytecode::Function* function = nullptr;
  ModuleState* module = nullptr;
  std::uint32_t module_index = 0;
  const Item* constants = nullptr;   // the function's, as items
  Block* block = nullptr;            // the codeblock running, whose cells its code reaches
  Item* base = nullptr;              // slot 0
  Item* extra = nullptr;             // arguments beyond the parameters, after the slots
  const std::uint8_t* ip = nullptr;  // the instruction running (or calling)
  std::uint32_t arguments = 0;
  std::uint32_t privates_mark = 0;
  std::uint32_t sequences_mark = 0;
};

struct Run::Sequence {
  std::uint32_t frame;  // index of the frame it began in
  const std::uint8_t* recover;
  Item* top;  // the stack as it began
  std::uint32_t privates;
  std::uint32_t areas;  // area_marks_ as it began
};

struct Run::Macro {
  bytecode::Module module;
  std::uint32_t state = 0;  // index into modules_
};

// BREAK on its way to a RECOVER in an outer dispatch loop.
struct BreakSignal {
  Item value;
};
// QUIT on its way out.
struct QuitSignal {};

}  // namespace textvid::vm
