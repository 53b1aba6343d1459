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
  // A block EVAL ran in the calling loop: the block lies just below the
  // arguments and goes with the frame.
  bool block_below = false;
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

// Room every frame keeps beyond its own needs: a native's result, the
// arguments a native pushes to evaluate a block.
inline constexpr std::size_t frame_slack = 4;

// A call's frame, made without allocating: the frames are reserved for
// max_call_depth and the stack's slots are made once, so a call past the
// first to a routine only checks both and writes the frame.
inline void Run::push_frame(const bytecode::Function& function, std::uint32_t module, Block* block,
                            Item* base, std::uint32_t arguments, const Item* constants) {
  if (frames_.size() >= limits_.max_call_depth) [[unlikely]] {
    too_deep();
  }
  const std::uint32_t slots = function.slots();
  const std::uint32_t extra = arguments > function.params ? arguments - function.params : 0;
  // Arguments past the parameters move beyond the locals, where PARAMETERS
  // and PCOUNT still find them.
  top_ = base + arguments;
  const std::size_t room = std::size_t{slots} + extra + function.max_stack + frame_slack;
  // Slots already made are within the limit: only new ones are checked.
  if (static_cast<std::size_t>(top_ - stack_) + room > stack_made_) [[unlikely]] {
    make_room(room);
  }
  Item* const extra_at = base + slots;
  if (extra > 0) [[unlikely]] {
    for (std::uint32_t i = extra; i-- > 0;) {
      Item moved = std::move(base[function.params + i]);
      extra_at[i] = std::move(moved);
    }
  }
  top_ = extra_at + extra;
  if (!function.captured.empty()) [[unlikely]] {
    capture_slots(function, base);
  }
  Frame& frame = frames_.emplace_back();
  frame.function = &function;
  frame.module = modules_[module].get();
  frame.module_index = module;
  frame.block = block;
  frame.constants = constants;
  frame.base = base;
  frame.extra = extra_at;
  frame.ip = function.code.data();
  frame.arguments = arguments;
  frame.privates_mark = static_cast<std::uint32_t>(privates_.size());
  frame.sequences_mark = static_cast<std::uint32_t>(sequences_.size());
}

inline void Run::pop_frame() {
  Frame& frame = frames_.back();
  if (privates_.size() > frame.privates_mark) pop_privates(frame.privates_mark);
  if (sequences_.size() > frame.sequences_mark) sequences_.resize(frame.sequences_mark);
  Item* const bottom = frame.block_below ? frame.base - 1 : frame.base;
  while (top_ > bottom) (--top_)->clear();
  frames_.pop_back();
}

// BREAK on its way to a RECOVER in an outer dispatch loop.
struct BreakSignal {
  Item value;
};
// QUIT on its way out.
struct QuitSignal {};

}  // namespace textvid::vm
