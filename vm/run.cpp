/*
 * Sets up a linked program for running and runs it: the constructor turns each module's call,
 * symbol and message references into a ModuleState, builds every function's constants as items,
 * indexes the non-static routines and natives by significant name, and reserves the value stack
 * last. execute runs each module's static initializer and then the main module's first routine,
 * each in a dispatch loop that returns when the frame count falls back to its entry. Errors go
 * through raise, which hands an Error object to error_block when it holds a block and otherwise
 * ends the run through fail, whose RunError carries the positions of the frames. Stack slots are
 * constructed and charged to the heap in chunks as frames need them, and the destructor releases
 * every held item before the heap goes.
 */
#include "vm/run.hpp"

#include <algorithm>
#include <array>
#include <new>

#include "bytecode/names.hpp"
#include "run_state.hpp"
#include "stack_headroom.hpp"

namespace textvid::vm {

namespace {

// Steps between the host's polls: a few microseconds of work.
constexpr std::uint64_t poll_interval = 256;
// A step limit past this many steps is no limit: its units would not fit.
constexpr std::uint64_t most_steps = UINT64_MAX / work_units_per_step - 1;
// work_limit_ keeps this value when no step limit applies; schedule_check then sets no check for
// it.
constexpr std::uint64_t no_limit = UINT64_MAX;
// Polls fall on whole multiples of this many work units.
constexpr std::uint64_t poll_units = poll_interval * work_units_per_step;
// Stack slots are made (and charged) this many at a time.
constexpr std::size_t stack_chunk = 1024;

// The Error class's instance variables, in this order in every Error.
constexpr std::array<std::string_view, 13> error_variables = {
    "DESCRIPTION", "GENCODE",  "SUBCODE",       "SUBSYSTEM", "OPERATION", "ARGS", "SEVERITY",
    "CANDEFAULT",  "CANRETRY", "CANSUBSTITUTE", "FILENAME",  "OSCODE",    "TRIES"};
// The enumerators index error_variables, so make_error writes each value into the variable of that
// name; both must keep the same order.
enum ErrorVariable : std::uint32_t {
  description,
  gen_code,
  sub_code,
  subsystem,
  operation,
  args,
  severity,
  can_default,
  can_retry,
  can_substitute,
  filename,
  os_code,
  tries
};
constexpr NativeClass error_type{"ERROR", error_variables, {}};

}  // namespace

// The natives' names go to the linker in order, so a native's index in the linked program is its
// position in `natives`, as the constructor reads it.
bytecode::Program link(std::vector<bytecode::Module> modules,
                       std::span<const NativeEntry> natives) {
  std::vector<std::string_view> names;
  names.reserve(natives.size());
  for (const NativeEntry& entry : natives) names.push_back(entry.name);
  return bytecode::link(std::move(modules), names);
}

const NativeClass& Run::error_class() { return error_type; }

std::span<char> Args::text_bytes(std::uint32_t index) {
  // An index past the count, a reference with no target or a value that is not a string all give
  // an empty span.
  if (index >= count_) return {};
  Item* item = first_[index].is_reference() ? first_[index].target() : &first_[index];
  if (item == nullptr || !item->is_string()) return {};
  // The span handed back can be written through, so the item is made unique on the heap before its
  // bytes are exposed.
  run_.heap().make_unique(*item);
  String* string = item->string();
  return {string->bytes(), string->length};
}

Run::Run(const bytecode::Program& program, std::span<const NativeEntry> natives, Limits limits)
    : program_(program), natives_(natives), limits_(limits), heap_(limits.max_memory, work_) {
  // push_frame refuses a frame once max_call_depth are held, so emplace_back never reallocates and
  // Frame references stay valid across calls.
  frames_.reserve(std::size_t{limits_.max_call_depth} + 1);
  for (const std::string& name : program.symbols) intern_symbol(name);
  try {
    for (const bytecode::Module& module : program.modules) {
      for (const bytecode::Function& function : module.functions) make_constants(function);
    }
  } catch (const OutOfMemory& error) {
    const std::vector<std::string>& files = program.modules[program.main_module].files;
    throw RunError(files.empty() ? "?" : files[0], {}, error.what());
  }
  for (std::uint32_t m = 0; m < program.modules.size(); ++m) {
    const bytecode::Module& module = program.modules[m];
    const bytecode::Program::Linked& linked = program.linked[m];
    auto state = std::make_unique<ModuleState>();
    state->module = &module;
    state->statics.resize(module.statics);
    for (const bytecode::CallTarget& call : linked.calls) {
      Target target;
      target.name = call.name;
      if (call.kind == bytecode::CallTarget::Kind::script) {
        target.function = &program.modules[call.module].functions[call.function];
        target.module = call.module;
        target.constants = constants_of(*target.function);
      } else if (call.kind == bytecode::CallTarget::Kind::native &&
                 call.function < natives.size()) {
        target.native = natives[call.function].function;
      }
      state->calls.push_back(std::move(target));
    }
    // The run's symbols start as the program's, in the same order.
    for (const std::uint32_t symbol : linked.symbols)
      state->symbols.push_back(symbols_[symbol].get());
    for (std::uint32_t message : linked.messages) {
      state->messages.push_back(program.messages[message]);
    }
    modules_.push_back(std::move(state));
    for (std::uint32_t f = 0; f < module.functions.size(); ++f) {
      // Static routines are reached only through their own module's call references.
      if (module.functions[f].is_static) continue;
      bytecode::CallTarget target{bytecode::CallTarget::Kind::script, m, f,
                                  module.functions[f].name};
      // try_emplace keeps the first entry: an earlier module's routine wins over a later one's,
      // and any script routine wins over a native of the same significant name, since natives are
      // added after.
      public_functions_.try_emplace(bytecode::significant_name(module.functions[f].name), target);
    }
  }
  for (std::uint32_t n = 0; n < natives.size(); ++n) {
    public_functions_.try_emplace(bytecode::significant_name(natives[n].name),
                                  bytecode::CallTarget{bytecode::CallTarget::Kind::native, 0, n,
                                                       std::string(natives[n].name)});
  }
  // Last: nothing after it can throw, so the destructor always frees it.
  stack_ = static_cast<Item*>(::operator new(sizeof(Item) * limits_.max_stack_items));
  top_ = stack_;
}

Run::~Run() {
  // Every item the run holds goes before the heap frees what is left.
  frames_.clear();
  sequences_.clear();
  for (Private& hidden : privates_) {
    // Each hidden binding holds its own reference to its cell.
    if (hidden.hidden != nullptr) destroy_reference(hidden.hidden);
  }
  privates_.clear();
  for (auto& symbol : symbols_) {
    if (symbol->cell != nullptr) destroy_reference(symbol->cell);
    symbol->cell = nullptr;
  }
  error_block.clear();
  for (auto& module : modules_) module->statics.clear();
  constants_.clear();
  macro_cache_.clear();
  // Only the first stack_made_ slots were ever constructed; the rest of the block is raw memory.
  for (std::size_t i = 0; i < stack_made_; ++i) stack_[i].~Item();
  ::operator delete(stack_);
}

void Run::destroy_reference(Cell* cell) {
  if (--cell->refs == 0) destroy(cell);
}

// Two spellings with the same significant name share one symbol and one index; a new name gets the
// next index.
std::uint32_t Run::intern_symbol(std::string_view name) {
  std::string key = bytecode::significant_name(name);
  const auto [where, added] =
      symbol_index_.try_emplace(key, static_cast<std::uint32_t>(symbols_.size()));
  if (added) {
    auto symbol = std::make_unique<Symbol>();
    symbol->name = std::move(key);
    symbols_.push_back(std::move(symbol));
  }
  return where->second;
}

const Item* Run::memvar(std::string_view name) const {
  const auto found = symbol_index_.find(bytecode::significant_name(name));
  // Null both for a name never interned and for one with no current binding.
  if (found == symbol_index_.end()) return nullptr;
  const Symbol& symbol = *symbols_[found->second];
  return symbol.cell != nullptr ? &symbol.cell->value : nullptr;
}

Item Run::make_string(std::string_view bytes) {
  // The raise's substitute is what the caller gets in place of the string; fail never returns, so
  // the catch needs no return.
  if (bytes.size() > max_string_length) {
    ErrorSpec spec;
    spec.code = GenCode::STROVERFLOW;
    spec.sub_code = 1209;
    spec.operation = "string";
    spec.can_substitute = true;
    return raise(std::move(spec));
  }
  try {
    return heap_.make_string(bytes);
  } catch (const OutOfMemory& error) {
    fail(error.what());
  }
}

Item Run::make_array(std::size_t size) {
  // The requested size goes in as the error's argument, and the raise's substitute is returned in
  // place of the array.
  if (size > max_array_length) {
    ErrorSpec spec;
    spec.code = GenCode::BOUND;
    spec.sub_code = 1131;
    spec.operation = "array dimension";
    spec.arguments = {Item::number(static_cast<double>(size), 10, 0)};
    spec.can_substitute = true;
    return raise(std::move(spec));
  }
  try {
    return heap_.make_array(static_cast<std::uint32_t>(size));
  } catch (const OutOfMemory& error) {
    fail(error.what());
  }
}

bool Run::caller(std::uint32_t level, Caller& caller) const {
  // Level 0 is the innermost frame and each level counts one frame outward; a level past the
  // outermost gives false.
  if (level >= frames_.size()) return false;
  const Frame& frame = frames_[frames_.size() - 1 - level];
  caller.name = frame.function->name;
  caller.line =
      frame.function->lines.at(static_cast<std::uint32_t>(frame.ip - frame.function->code.data()))
          .line;
  caller.arguments = frame.arguments;
  return true;
}

// Frames -----------------------------------------------------------------

void Run::make_room(std::size_t items) {
  // The limit is checked against slots in use plus those asked for, before anything is made.
  const std::size_t needed = static_cast<std::size_t>(top_ - stack_) + items;
  if (needed > limits_.max_stack_items) {
    fail("the stack passes its " + std::to_string(limits_.max_stack_items) + " values");
  }
  while (stack_made_ < needed) {
    // The last chunk is clipped to the limit: with a limit of 2500, 2048 made and 2100 needed, 452
    // more are made.
    const std::size_t more = std::min(stack_chunk, limits_.max_stack_items - stack_made_);
    try {
      // The charge comes before construction, so a failed charge constructs no slot.
      heap_.charge(more * sizeof(Item));
    } catch (const OutOfMemory& error) {
      fail(error.what());
    }
    for (std::size_t i = 0; i < more; ++i) new (&stack_[stack_made_ + i]) Item();
    stack_made_ += more;
  }
}

void Run::capture_slots(const bytecode::Function& function, Item* base) {
  // A captured slot lives in a cell from the start; a parameter's value
  // (not the variable an @ argument stands for) goes into it.
  for (const std::uint16_t slot : function.captured) {
    // read_through means an @ argument's cell is not shared by the new cell.
    Item value = base[slot].read_through();
    base[slot] = heap_.make_cell(std::move(value));
  }
}

void Run::too_deep() { fail("calls nested deeper than " + std::to_string(limits_.max_call_depth)); }

void Run::pop_privates(std::uint32_t mark) {
  // Newest first, so a name made PRIVATE twice unwinds to its first binding; each step gives back
  // the charge made by new_private and drops the private's own reference to its cell.
  while (privates_.size() > mark) {
    const Private hidden = privates_.back();
    privates_.pop_back();
    heap_.credit(sizeof(Private));
    Cell* current = hidden.symbol->cell;
    hidden.symbol->cell = hidden.hidden;
    if (current != nullptr) destroy_reference(current);
  }
}

bool Run::recover(Item& value, std::uint32_t entry) {
  // A sequence that began below `entry` belongs to an outer dispatch loop; false lets the caller
  // pass the break outward.
  if (sequences_.empty() || sequences_.back().frame < entry) return false;
  const std::size_t index = sequences_.size() - 1;
  const Sequence sequence = sequences_[index];
  // The frames first: each one popped cuts the sequences back to its
  // mark, which counts this one.
  while (frames_.size() - 1 > sequence.frame) pop_frame();
  // Drops the sequence itself, so a BREAK inside its RECOVER goes to the next one out.
  sequences_.resize(index);
  pop_privates(sequence.privates);
  restore_areas(sequence.areas);
  while (top_ > sequence.top) (--top_)->clear();
  *top_++ = std::move(value);
  frames_.back().ip = sequence.recover;
  return true;
}

void Run::make_constants(const bytecode::Function& function) {
  // Constants are keyed by the function's address; a codeblock's function gets its own entry
  // through the recursion below.
  std::vector<Item>& items = constants_[&function];
  for (const bytecode::Constant& constant : function.constants) {
    if (constant.kind == bytecode::Constant::Kind::number) {
      items.push_back(Item::number(constant.number, constant.width, constant.decimals));
    } else {
      Item text = heap_.make_string(constant.text);
      // String constants are frozen when made.
      text.string()->frozen = true;
      items.push_back(std::move(text));
    }
  }
  for (const bytecode::Function& block : function.blocks) make_constants(block);
}

const Item* Run::constants_of(const bytecode::Function& function) {
  const auto found = constants_.find(&function);
  // Null for a function never passed to make_constants.
  return found != constants_.end() ? found->second.data() : nullptr;
}

// Memvars ----------------------------------------------------------------

Run::Symbol& Run::symbol(std::uint32_t module, std::uint32_t reference) {
  return *modules_[module]->symbols[reference];
}

void Run::new_private(Symbol& symbol, Item value) {
  // The cell is made and the charge taken before privates_ changes, so a failure leaves the old
  // binding in place.
  Item cell = heap_.make_cell(std::move(value));
  heap_.charge(sizeof(Private));
  privates_.push_back({&symbol, symbol.cell});
  symbol.cell = static_cast<Cell*>(cell.heap_object());
  // The increment gives the symbol a reference of its own, apart from the local item's.
  ++symbol.cell->refs;
}

// Errors -----------------------------------------------------------------

namespace {

// An error's message is one line of text. What a script's data puts in it
// (a macro's text, a name, an error object's description) may hold any
// byte: a control byte shows as \xNN, so no NUL cuts the message short and
// no line break splits it.
std::string one_line(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass unchanged; a byte such as 0x1B becomes the four characters \x1B, its
    // high and low nibbles read from `digits`.
    if (byte >= 0x20 && byte != 0x7F) {
      out.push_back(c);
      continue;
    }
    constexpr char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 15]);
  }
  return out;
}

}  // namespace

[[noreturn]] void Run::fail(const std::string& text) {
  const std::string message = one_line(text);
  auto position_of = [](const Frame& frame) {
    const auto offset = static_cast<std::uint32_t>(frame.ip - frame.function->code.data());
    return frame.function->lines.at(offset);
  };
  auto file_of = [](const Frame& frame, const bytecode::SourcePosition& position) {
    const std::vector<std::string>& files = frame.module->module->files;
    return position.file < files.size() ? files[position.file] : std::string("?");
  };
  // Before any frame exists the error has file "?" and no position.
  if (frames_.empty()) throw RunError("?", {}, message);
  const Frame& top = frames_.back();
  const bytecode::SourcePosition at = position_of(top);
  RunError error(file_of(top, at), {at.line, at.column}, message);
  // Callers are added from the innermost outward, down to frame 0; the failing frame itself is not
  // one of them.
  for (std::size_t i = frames_.size() - 1; i > 0; --i) {
    const Frame& caller = frames_[i - 1];
    if (bytecode::is_host_routine(caller.function->name)) continue;
    const bytecode::SourcePosition call = position_of(caller);
    error.add_caller(file_of(caller, call), {call.line, call.column}, caller.function->name);
  }
  throw error;
}

[[noreturn]] void Run::fail_error(const ErrorSpec& spec) {
  // An empty description takes the standard one for the code, and a non-empty operation follows
  // after ": ".
  std::string message(spec.description.empty() ? description_of(spec.code) : spec.description);
  if (!spec.operation.empty()) message += ": " + spec.operation;
  fail(message);
}

Item Run::make_error(const ErrorSpec& spec) {
  Item error = heap_.make_object(error_type, error_variables.size());
  Item* v = error.object()->variables();
  v[description] =
      heap_.make_string(spec.description.empty() ? description_of(spec.code) : spec.description);
  v[gen_code] = Item::integer(static_cast<std::int32_t>(spec.code));
  v[sub_code] = Item::integer(spec.sub_code);
  v[subsystem] = heap_.make_string(spec.subsystem);
  v[operation] = heap_.make_string(spec.operation);
  // ARGS stays NIL when the spec has no arguments; a reference argument goes in as its value.
  if (!spec.arguments.empty()) {
    Item list = heap_.make_array(static_cast<std::uint32_t>(spec.arguments.size()));
    for (std::size_t i = 0; i < spec.arguments.size(); ++i) {
      list.array()->items[i] = spec.arguments[i].read_through();
    }
    v[args] = std::move(list);
  }
  v[severity] = Item::integer(static_cast<std::int32_t>(spec.severity));
  v[can_default] = Item::logical(spec.can_default);
  v[can_retry] = Item::logical(spec.can_retry);
  v[can_substitute] = Item::logical(spec.can_substitute);
  v[filename] = heap_.make_string(spec.filename);
  v[os_code] = Item::integer(spec.os_code);
  // A new error has been tried no times.
  v[tries] = Item::integer(0);
  return error;
}

Item Run::raise(ErrorSpec spec) {
  // With no error block set, any error ends the run.
  if (!error_block.is_block()) fail_error(spec);
  Item error;
  try {
    error = make_error(spec);
  } catch (const OutOfMemory& out) {
    fail(out.what());
  }
  // A copy keeps the block alive while it runs, even if it assigns error_block.
  const Item block = error_block;
  Item answer = evaluate(block, std::span<const Item>(&error, 1));
  // The block's answer counts only when the error allows a substitute; otherwise a defaultable
  // error gives NIL and any other ends the run.
  if (spec.can_substitute) return answer;
  if (spec.can_default) return Item();
  fail("error recovery failure: " + std::string(description_of(spec.code)) +
       (spec.operation.empty() ? "" : ": " + spec.operation));
}

// Steps ------------------------------------------------------------------

void Run::count_step_slow() {
  // work_limit_ is max_steps times the units of one step, so the run ends on the first check past
  // it.
  if (work_ > work_limit_) {
    fail("step limit of " + std::to_string(*limits_.max_steps) + " statements reached");
  }
  if (host_ != nullptr && work_ >= next_poll_) {
    // Rounds up to the next multiple strictly above the work done: at two and a half poll
    // intervals the next poll falls at three.
    next_poll_ = (work_ / poll_units + 1) * poll_units;
    // A host that saw memory run short says so here, between statements,
    // where the run can end with the statement's position.
    try {
      host_->poll();
    } catch (const std::bad_alloc&) {
      fail("out of memory");
    }
  }
  schedule_check();
}

void Run::schedule_check() {
  next_check_ = host_ != nullptr ? next_poll_ : UINT64_MAX;
  // The plus one matches the strict test above; the no_limit test keeps UINT64_MAX from wrapping
  // to zero.
  if (work_limit_ != no_limit) next_check_ = std::min(next_check_, work_limit_ + 1);
}

// Entry points -------------------------------------------------------------

void Run::execute() {
  // The frames, stack and statics a run leaves behind are not reset, so a second call is refused.
  if (executed_) throw std::logic_error("a run executes once");
  executed_ = true;
  // Below most_steps the product fits in 64 bits; a larger or absent limit leaves work_limit_ as
  // it was.
  if (limits_.max_steps && *limits_.max_steps < most_steps) {
    work_limit_ = *limits_.max_steps * work_units_per_step;
  }
  next_poll_ = poll_units;
  schedule_check();
  try {
    for (std::uint32_t m = 0; m < program_.modules.size(); ++m) {
      const bytecode::Module& module = program_.modules[m];
      // A negative index means the module has no static initializer.
      if (module.static_init < 0) continue;
      // run_loop returns when the frames fall back to this count, leaving the routine's result on
      // top, which is then dropped.
      const auto entry = static_cast<std::uint32_t>(frames_.size());
      const bytecode::Function& init =
          module.functions[static_cast<std::size_t>(module.static_init)];
      push_frame(init, m, nullptr, top_, 0, constants_of(init));
      run_loop(entry);
      (--top_)->clear();
    }
    const std::uint32_t main = program_.main_module;
    const auto entry = static_cast<std::uint32_t>(frames_.size());
    const bytecode::Function& start = program_.modules[main].functions[0];
    push_frame(start, main, nullptr, top_, 0, constants_of(start));
    run_loop(entry);
    (--top_)->clear();
  } catch (const QuitSignal&) {
  } catch (const BreakSignal&) {
    // BREAK with no BEGIN SEQUENCE to go to ends the program, as QUIT.
  }
}

Item Run::evaluate(const Item& callee, std::span<const Item> arguments) {
  if (!callee.is_block()) {
    ErrorSpec spec;
    spec.code = GenCode::NOMETHOD;
    spec.sub_code = 1004;
    spec.operation = "EVAL";
    spec.arguments = {callee};
    spec.can_substitute = true;
    return raise(std::move(spec));
  }
  // The count is the documented limit; the stack's room stops a run
  // earlier where the C++ frames are larger than the count allows for.
  const char probe = 0;
  // The address of a local gives stack_has_room the depth of the C++ stack at this call.
  if (reentry_ >= limits_.max_reentry || !stack_has_room(&probe)) {
    fail("native calls back into script code nested deeper than " + std::to_string(reentry_));
  }
  // Each evaluation is a step: a native calling blocks in a loop (AEVAL,
  // ASCAN, ASORT's order) runs no statements of its own.
  charge_work(work_units_per_step);
  // One slot for each argument plus one; stack_ never moves, so `base` stays valid after
  // make_room.
  make_room(arguments.size() + 1);
  Item* const base = top_;
  for (const Item& argument : arguments) *top_++ = argument;
  Block* block = callee.block();
  const auto entry = static_cast<std::uint32_t>(frames_.size());
  // The block stays alive while it runs: a copy is held here.
  const Item held = callee;
  push_frame(*block->prototype, block->module, block, base,
             static_cast<std::uint32_t>(arguments.size()), block->constants);
  ++reentry_;
  // Leave's destructor lowers the count on the way out of run_loop, whether it returns or throws.
  struct Leave {
    std::uint32_t& depth;
    ~Leave() { --depth; }
  } leave{reentry_};
  run_loop(entry);
  // The block's RETURN leaves its result as the stack's top when the loop ends.
  Item result = std::move(*--top_);
  return result;
}

// The arguments are copied into a buffer on the C++ stack when few, as
// nearly all calls pass.
void eval_native(Run& run, Args& args) {
  constexpr std::uint32_t few = 8;
  // args[0] is the block; the rest are its arguments, so a call with only a block passes none.
  const std::uint32_t count = args.count() > 0 ? args.count() - 1 : 0;
  if (count <= few) {
    // Up to eight arguments are copied into this array, with no heap allocation for them.
    std::array<Item, few> buffer;
    for (std::uint32_t i = 0; i < count; ++i) buffer[i] = args[i + 1];
    return args.set_result(run.evaluate(args[0], std::span<const Item>(buffer.data(), count)));
  }
  std::vector<Item> rest;
  rest.reserve(count);
  for (std::uint32_t i = 1; i < args.count(); ++i) rest.push_back(args[i]);
  args.set_result(run.evaluate(args[0], rest));
}

}  // namespace textvid::vm
