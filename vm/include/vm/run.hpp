// One run of a linked program: its heap, stack, frames, statics, memvars
// and settings, all here and passed explicitly to whatever needs them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bytecode/module.hpp"
#include "bytecode/opcodes.hpp"
#include "vm/errors.hpp"
#include "vm/heap.hpp"
#include "vm/hooks.hpp"
#include "vm/item.hpp"
#include "vm/limits.hpp"
#include "vm/native.hpp"

namespace textvid::vm {

// Links `modules` against `natives`, whose order the Run given the same
// table relies on.
bytecode::Program link(std::vector<bytecode::Module> modules, std::span<const NativeEntry> natives);

class Run {
 public:
  // `program` and `natives` (the table it was linked with) outlive the run.
  Run(const bytecode::Program& program, std::span<const NativeEntry> natives, Limits limits = {});
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  void set_fields(FieldAccess* fields) { fields_ = fields; }
  void set_macro_compiler(MacroCompiler* compiler) { macros_ = compiler; }
  void set_work_areas(WorkAreas* areas) { areas_ = areas; }
  // Before execute(): the host is polled every 256 steps from then on.
  void set_host(Host* host) { host_ = host; }
  Host* host() const { return host_; }

  // Gives every module's statics their first values, in module order, then
  // runs the main module's first function with no arguments, until it
  // returns or QUIT. Throws RunError for an error no error block handled
  // and for every limit. A run executes once.
  void execute();

  // For native functions: runs a codeblock with `arguments` and gives its
  // value (EVAL, AEVAL, the error block). Nests a dispatch loop on the C++
  // stack, at most Limits::max_reentry deep.
  Item evaluate(const Item& block, std::span<const Item> arguments);

  // Raises a runtime error: makes the Error object and gives it to the
  // error block. Gives the block's value when the error allows a
  // substitute or a default; never returns when the block BREAKs, and
  // ends the run (RunError) when there is no block or it gives nothing
  // the error allows.
  Item raise(ErrorSpec spec);

  // ERRORBLOCK's block; NIL for none.
  Item error_block;
  // SET EXACT: `=` on strings compares whole strings (blanks at the end
  // aside) instead of the left's start.
  bool exact = false;
  // SET DECIMALS: the decimals of a division's result.
  std::uint8_t decimals = 2;

  // The script routine `level` calls out from the native running (0: the
  // one that called it, 1: its caller, ...), for PCOUNT, PROCNAME and
  // PROCLINE; false past the outermost.
  struct Caller {
    std::string_view name;
    std::int32_t line = 0;
    std::uint32_t arguments = 0;  // how many it was passed
  };
  bool caller(std::uint32_t level, Caller& caller) const;

  Heap& heap() { return heap_; }
  // Checked against max_string_length and max_array_length: past them, a
  // String overflow or Bound error (whose substitute they give).
  Item make_string(std::string_view bytes);
  Item make_array(std::size_t size);
  // Steps run so far, bulk work included (whole steps).
  std::uint64_t steps() const { return work_ / work_units_per_step; }
  // Charges `units` of bulk work (see work_units_per_step) to the run's
  // budget, checked here as at a statement: past the step limit the run
  // ends at the call, and the host is polled (a live Ctrl+C acts). A native
  // whose work grows with its input charges it before doing it; the heap
  // charges every byte it allocates without a check, which follows at the
  // next statement, evaluation or charge.
  void charge_work(std::uint64_t units) {
    work_ += units;
    if (work_ >= next_check_) count_step_slow();
  }
  const Limits& limits() const { return limits_; }
  // A memvar's current value, or null when no PUBLIC or PRIVATE of that
  // name exists.
  const Item* memvar(std::string_view name) const;
  // The class of the objects raise() makes.
  static const NativeClass& error_class();

  // Held out of the dispatch loop: the code of every prototype stays put.
  struct ModuleState;
  struct Symbol;
  struct Frame;

 private:
  struct Sequence;
  struct Target;
  struct Private;
  struct Macro;

  friend class Args;
  friend struct Dispatch;

  // The loop: runs from the top frame until the frame at `entry` returns.
  void run_loop(std::uint32_t entry);
  void push_frame(const bytecode::Function& function, std::uint32_t module, Block* block,
                  Item* base, std::uint32_t arguments, const Item* constants);
  void pop_frame();
  void capture_slots(const bytecode::Function& function, Item* base);
  [[noreturn]] void too_deep();
  void enter_call(const Target& target, std::uint32_t arguments);
  void call_native(NativeFunction function, std::uint32_t arguments, Item* self = nullptr);
  void call_macro(std::string_view text);
  static std::size_t macro_bytes(std::string_view text, const bytecode::Module& module);
  void send(std::uint32_t message, std::uint32_t arguments);
  void make_room(std::size_t items);
  // The loop's slow paths, out of its frame: each raises or reaches out.
  void push_field(const std::uint8_t* ip);
  void pop_field(const std::uint8_t* ip);
  Item field_error(FieldAccess::Result result, const std::string& alias, const Symbol& field,
                   bool reading);
  void array_error(Item* operands, bool assigning);
  void condition_error(bytecode::Op op, Item& condition);
  [[noreturn]] void for_error(Item* operands);
  void undefined_function(const Target& target, std::uint32_t arguments);
  void macro(Item* text);
  // Names given at run time (run_time_names.cpp).
  Symbol* macro_symbol(Item& text, bool reading);
  void macro_push_var(bytecode::MacroScope scope);
  void macro_pop_var(bytecode::MacroScope scope);
  void macro_declare(bool is_public);
  bool macro_call(std::uint32_t arguments);
  const Target& macro_target(std::string_view name);
  Target call_target(const std::string& name);
  void area_select();
  void area_restore();
  void restore_areas(std::uint32_t mark);
  void add_to_variable(Item& slot);
  void pop_privates(std::uint32_t mark);
  bool recover(Item& value, std::uint32_t entry);
  void destroy_reference(Cell* cell);
  const Item* constants_of(const bytecode::Function& function);
  void make_constants(const bytecode::Function& function);

  Symbol& symbol(std::uint32_t module, std::uint32_t reference);
  Item* find_memvar(Symbol& symbol) const;
  void new_private(Symbol& symbol, Item value);
  void read_variable(Symbol& symbol, Item& out, bool fields_first);
  void assign_variable(Symbol& symbol, const Item& value, bool fields_first);

  [[noreturn]] void fail(const std::string& message);
  [[noreturn]] void fail_error(const ErrorSpec& spec);
  void count_step_slow();
  void schedule_check();
  Item make_error(const ErrorSpec& spec);
  std::uint32_t intern_symbol(std::string_view name);

  const bytecode::Program& program_;
  std::span<const NativeEntry> natives_;
  Limits limits_;
  Heap heap_;  // first: it outlives every item below
  FieldAccess* fields_ = nullptr;
  MacroCompiler* macros_ = nullptr;
  WorkAreas* areas_ = nullptr;
  Host* host_ = nullptr;

  Item* stack_ = nullptr;       // max_stack_items slots, never moved
  Item* top_ = nullptr;         // the first free slot; every slot at or above is NIL
  std::size_t stack_made_ = 0;  // slots constructed (and charged) so far

  std::vector<Frame> frames_;  // room for max_call_depth, reserved once
  std::vector<Sequence> sequences_;
  std::vector<Private> privates_;
  // The areas AREA_SELECT left, innermost last; `selected` false when it
  // selected none (its error was given a default).
  struct AreaMark {
    std::uint32_t previous = 0;
    bool selected = false;
  };
  std::vector<AreaMark> area_marks_;
  std::vector<std::unique_ptr<ModuleState>> modules_;
  std::vector<std::unique_ptr<Symbol>> symbols_;
  std::unordered_map<std::string, std::uint32_t> symbol_index_;
  std::unordered_map<std::string, std::unique_ptr<Macro>> macro_cache_;
  // Routines called by a name given at run time, by significant name.
  std::unordered_map<std::string, std::unique_ptr<Target>> macro_calls_;
  std::unordered_map<std::string, bytecode::CallTarget> public_functions_;
  // Every routine's constants as items, made once: pushing one allocates
  // nothing.
  std::unordered_map<const bytecode::Function*, std::vector<Item>> constants_;

  // Work done, in units: a statement adds work_units_per_step. The limit,
  // in units (UINT64_MAX: none), and when the host is next polled.
  std::uint64_t work_ = 0;
  std::uint64_t work_limit_ = UINT64_MAX;
  std::uint64_t next_poll_ = 0;
  std::uint64_t next_check_ = 0;
  std::uint32_t reentry_ = 0;
  bool executed_ = false;
};

}  // namespace textvid::vm
