// The dispatch loop: one function, the hot state (instruction pointer,
// frame base, stack top) in locals. A script calling a script routine
// pushes a frame and stays in this loop; only natives calling back into
// script code nest it (Run::evaluate).
//
// The stack top lives in `sp` while the loop runs and in top_ for
// everything else: SAVE() hands it over (and the instruction's address,
// for positions) before anything that may raise, allocate or call out;
// LOAD() takes it back with the frame, after anything that may have
// changed them.
#include <array>
#include <cmath>
#include <cstring>

#include "bytecode/names.hpp"
#include "bytecode/opcodes.hpp"
#include "numeric_rules.hpp"
#include "operators.hpp"
#include "run_state.hpp"
#include "vm/limits.hpp"
#include "vm/run.hpp"

namespace textvid::vm {
namespace {

using bytecode::Op;

inline std::uint16_t u16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uint32_t u32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

// The operator each _INT form folds, by opcode: one load in the loop.
constexpr auto folded_operator = [] {
  std::array<Op, bytecode::op_count> folded{};
  for (std::size_t op = 0; op < bytecode::op_count; ++op) {
    folded[op] = bytecode::without_int_operand(static_cast<Op>(op));
  }
  return folded;
}();

// A number as a 1-based index of at most `size`; 0 when it is none.
inline std::uint32_t index_in(const Item& index, std::uint32_t size) {
  if (!index.is_number()) return 0;
  const double n = index.number();
  if (!(n >= 1) || n >= static_cast<double>(size) + 1) return 0;
  return static_cast<std::uint32_t>(n);
}

// Whether a message (a significant name) names an instance variable or
// method, or with `setter`, assigns the variable (`_` and its name).
bool same_name(std::string_view message, std::string_view name, bool setter = false) {
  if (!setter) return bytecode::same_name(message, name);
  return !message.empty() && message[0] == '_' &&
         bytecode::same_name(message.substr(1), name.substr(0, bytecode::significant_length - 1));
}

bool is_memvar_alias(std::string_view alias) { return alias == "M" || alias == "MEMVAR"; }

}  // namespace

void Run::call_native(NativeFunction function, std::uint32_t arguments, Item* self) {
  Item result;
  Item* const first = top_ - arguments;
  Args args(*this, first, arguments, result, self);
  function(*this, args);
  while (top_ > first) (--top_)->clear();
  *top_++ = std::move(result);
}

// About what a compiled macro keeps: its text, its code and constants, its
// names, the records around them.
std::size_t Run::macro_bytes(std::string_view text, const bytecode::Module& module) {
  std::size_t bytes = sizeof(Macro) + sizeof(ModuleState) + 2 * text.size() + 64;
  auto add_function = [&bytes](const bytecode::Function& function, auto& self) -> void {
    bytes += sizeof(bytecode::Function) + function.code.size() +
             function.constants.size() * sizeof(bytecode::Constant) + function.name.size();
    for (const bytecode::Constant& constant : function.constants) bytes += constant.text.size();
    for (const bytecode::Function& block : function.blocks) self(block, self);
  };
  for (const bytecode::Function& function : module.functions) add_function(function, add_function);
  for (const auto* names : {&module.function_refs, &module.symbol_refs, &module.message_refs}) {
    for (const std::string& name : *names) bytes += sizeof(Symbol) + sizeof(Target) + name.size();
  }
  return bytes;
}

void Run::call_macro(std::string_view text) {
  auto found = macro_cache_.find(std::string(text));
  if (found == macro_cache_.end()) {
    std::string error = "no macro compiler";
    auto macro = std::make_unique<Macro>();
    if (macros_ == nullptr || !macros_->compile(text, macro->module, error) ||
        macro->module.functions.empty()) {
      ErrorSpec spec;
      spec.code = GenCode::SYNTAX;
      spec.sub_code = 1449;
      spec.operation = std::string(text);
      spec.description = "Syntax error: " + error;
      spec.can_substitute = true;
      Item substitute = raise(std::move(spec));
      *top_++ = std::move(substitute);
      frames_.back().ip += bytecode::instruction_size(Op::MACRO);
      return;
    }
    // Kept for the run's rest: charged like everything else it keeps.
    heap_.charge(macro_bytes(text, macro->module));
    // Linked as a module of its own: its names resolve as the program's do.
    auto state = std::make_unique<ModuleState>();
    state->module = &macro->module;
    state->statics.resize(macro->module.statics);
    for (const std::string& name : macro->module.function_refs) {
      state->calls.push_back(call_target(name));
    }
    for (const std::string& name : macro->module.symbol_refs) {
      state->symbols.push_back(symbols_[intern_symbol(name)].get());
    }
    for (const std::string& name : macro->module.message_refs) {
      state->messages.push_back(bytecode::significant_name(name));
    }
    for (const bytecode::Function& function : macro->module.functions) make_constants(function);
    macro->state = static_cast<std::uint32_t>(modules_.size());
    modules_.push_back(std::move(state));
    found = macro_cache_.emplace(std::string(text), std::move(macro)).first;
  }
  const Macro& macro = *found->second;
  const bytecode::Function& function = macro.module.functions[0];
  push_frame(function, macro.state, nullptr, top_, 0, constants_of(function));
}

void Run::send(std::uint32_t message, std::uint32_t arguments) {
  Frame& frame = frames_.back();
  const std::string& name = frame.module->messages[message];
  Item* const self = top_ - arguments - 1;
  Item* const first = self + 1;
  auto finish = [&](Item result) {
    while (top_ > self) (--top_)->clear();
    *top_++ = std::move(result);
  };
  if (self->is_object()) {
    Object* object = self->object();
    const NativeClass& type = *object->type;
    for (std::uint32_t i = 0; i < type.variables.size(); ++i) {
      if (arguments == 0 && same_name(name, type.variables[i])) {
        finish(object->variables()[i]);
        return;
      }
      if (arguments >= 1 && same_name(name, type.variables[i], true)) {
        Item value = first[0].read_through();
        object->variables()[i] = value;
        finish(std::move(value));
        return;
      }
    }
    for (const NativeMethod& method : type.methods) {
      if (same_name(name, method.name)) {
        call_native(method.function, arguments, self);
        Item result = std::move(*--top_);
        finish(std::move(result));
        return;
      }
    }
  }
  ErrorSpec spec;
  spec.code = !name.empty() && name[0] == '_' ? GenCode::NOVARMETHOD : GenCode::NOMETHOD;
  spec.sub_code = 1004;
  spec.operation = name;
  spec.arguments.push_back(*self);
  spec.can_substitute = true;
  finish(raise(std::move(spec)));
}

void Run::read_variable(Symbol& symbol, Item& out, bool fields_first) {
  if (fields_first && fields_ != nullptr &&
      fields_->read({}, symbol.name, heap_, out) == FieldAccess::Result::done) {
    return;
  }
  if (symbol.cell != nullptr) {
    out = symbol.cell->value;
    return;
  }
  ErrorSpec spec;
  spec.code = GenCode::NOVAR;
  spec.sub_code = 1003;
  spec.operation = symbol.name;
  spec.can_substitute = true;
  out = raise(std::move(spec));
}

void Run::assign_variable(Symbol& symbol, const Item& value, bool fields_first) {
  if (fields_first && fields_ != nullptr &&
      fields_->assign({}, symbol.name, value) == FieldAccess::Result::done) {
    return;
  }
  if (symbol.cell != nullptr) {
    symbol.cell->value = value;
    return;
  }
  // A new PRIVATE of the running routine.
  new_private(symbol, value);
}

void Run::push_field(const std::uint8_t* ip) {
  const bool aliased = static_cast<Op>(*ip) == Op::PUSH_ALIASED;
  const std::uint32_t module = frames_.back().module_index;
  const std::string alias = aliased ? symbol(module, u16(ip + 1)).name : "";
  Symbol& field = symbol(module, u16(ip + (aliased ? 3 : 1)));
  Item value;
  if (is_memvar_alias(alias)) {
    read_variable(field, value, false);
  } else {
    const FieldAccess::Result result =
        fields_ != nullptr
            ? fields_->read(alias, field.name, heap_, value)
            : (aliased ? FieldAccess::Result::no_alias : FieldAccess::Result::no_field);
    if (result != FieldAccess::Result::done) value = field_error(result, alias, field, true);
  }
  *top_++ = std::move(value);
}

void Run::pop_field(const std::uint8_t* ip) {
  const bool aliased = static_cast<Op>(*ip) == Op::POP_ALIASED;
  const std::uint32_t module = frames_.back().module_index;
  const std::string alias = aliased ? symbol(module, u16(ip + 1)).name : "";
  Symbol& field = symbol(module, u16(ip + (aliased ? 3 : 1)));
  const Item value = std::move(*--top_);
  if (is_memvar_alias(alias)) {
    assign_variable(field, value, false);
    return;
  }
  const FieldAccess::Result result = fields_ != nullptr ? fields_->assign(alias, field.name, value)
                                                        : (aliased ? FieldAccess::Result::no_alias
                                                                   : FieldAccess::Result::no_field);
  if (result != FieldAccess::Result::done) field_error(result, alias, field, false);
}

Item Run::field_error(FieldAccess::Result result, const std::string& alias, const Symbol& field,
                      bool reading) {
  const bool no_alias = result == FieldAccess::Result::no_alias;
  ErrorSpec spec;
  spec.code = no_alias ? GenCode::NOALIAS : GenCode::NOVAR;
  spec.sub_code = no_alias ? 1002 : 1003;
  spec.operation = no_alias ? alias : field.name;
  spec.can_substitute = reading;
  spec.can_default = !reading;
  return raise(std::move(spec));
}

void Run::array_error(Item* operands, bool assigning) {
  const Item& array = operands[0];
  const Item& index = operands[1];
  ErrorSpec spec;
  spec.code = array.is_array() && index.is_number() ? GenCode::BOUND : GenCode::ARG;
  spec.sub_code =
      spec.code == GenCode::BOUND ? (assigning ? 1133 : 1132) : (assigning ? 1069 : 1068);
  spec.operation = assigning ? "array assign" : "array access";
  spec.arguments = {array, index};
  spec.can_substitute = !assigning;
  spec.can_default = assigning;
  Item value = raise(std::move(spec));
  // An access's substitute takes the array's place; an assignment's
  // operands are popped by the loop.
  if (!assigning) operands[0] = std::move(value);
}

void Run::condition_error(Op op, Item& condition) {
  ErrorSpec spec;
  spec.code = GenCode::ARG;
  spec.operation = op == Op::AND_JUMP ? ".AND." : op == Op::OR_JUMP ? ".OR." : "conditional";
  spec.sub_code = op == Op::AND_JUMP ? 1078 : op == Op::OR_JUMP ? 1079 : 1066;
  spec.arguments = {condition};
  spec.can_substitute = true;
  Item value = raise(std::move(spec));
  condition = value.is_logical() ? std::move(value) : Item::logical(false);
}

void Run::for_error(Item* operands) {
  ErrorSpec spec;
  spec.code = GenCode::ARG;
  spec.sub_code = 1086;
  spec.operation = "FOR";
  spec.arguments = {operands[0], operands[1], operands[2]};
  raise(std::move(spec));  // allows nothing: ends the run unless the block BREAKs
  fail("FOR needs numbers");
}

void Run::undefined_function(const Target& target, std::uint32_t arguments) {
  ErrorSpec spec;
  spec.code = GenCode::NOFUNC;
  spec.sub_code = 1001;
  spec.operation = target.name;
  spec.can_substitute = true;
  Item value = raise(std::move(spec));
  Item* const first = top_ - arguments;
  while (top_ > first) (--top_)->clear();
  *top_++ = std::move(value);
}

void Run::macro(Item* text) {
  Frame& frame = frames_.back();
  if (!text->is_string()) {
    ErrorSpec spec;
    spec.code = GenCode::ARG;
    spec.sub_code = 1065;
    spec.operation = "&";
    spec.arguments = {*text};
    spec.can_substitute = true;
    *text = raise(std::move(spec));
    frame.ip += bytecode::instruction_size(Op::MACRO);
    return;
  }
  const Item held = std::move(*text);
  top_ = text;
  call_macro(held.text());
}

void Run::add_to_variable(Item& slot) {
  Item* variable = slot.is_reference() ? slot.target() : &slot;
  const Item& right = top_[-1];
  if (variable != nullptr && variable->is_string() && right.is_string() &&
      std::size_t{variable->string()->length} + right.string()->length <= max_string_length) {
    // The variable's own string grows in place when it alone holds it.
    heap_.append(*variable, right.text());
  } else {
    Item sum = variable != nullptr ? *variable : Item();
    binary_arithmetic(*this, Op::ADD, sum, right);
    // The error block may have run: the slot is looked at again.
    variable = slot.is_reference() ? slot.target() : &slot;
    if (variable != nullptr) *variable = std::move(sum);
  }
  (--top_)->clear();
}

// GCC and Clang thread the dispatch through a table of label addresses;
// any other compiler dispatches through the switch alone.
#if defined(__GNUC__)
#define TEXTVID_THREADED_DISPATCH 1
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#ifdef __clang__
#pragma clang diagnostic ignored "-Wgnu-label-as-value"
#endif
#else
#define TEXTVID_THREADED_DISPATCH 0
#endif

void Run::run_loop(const std::uint32_t entry) {
  Frame* frame = nullptr;
  Item* base = nullptr;
  Item* sp = nullptr;
  const std::uint8_t* ip = nullptr;
  const std::uint8_t* pc = nullptr;  // the instruction running
  const Item* constants = nullptr;

#define LOAD()                    \
  do {                            \
    frame = &frames_.back();      \
    base = frame->base;           \
    constants = frame->constants; \
    sp = top_;                    \
  } while (false)
#define SAVE()      \
  do {              \
    top_ = sp;      \
    frame->ip = pc; \
  } while (false)
#define NEXT(op) ip += bytecode::instruction_size(Op::op)
#if TEXTVID_THREADED_DISPATCH
  // Each instruction jumps straight to the next one's code: one indirect
  // jump per instruction site, which the processor predicts per site.
  static const void* const next_code[] = {
#define TEXTVID_OP_LABEL(name, operands, pops, pushes) &&op_##name,
      TEXTVID_OPCODES(TEXTVID_OP_LABEL)
#undef TEXTVID_OP_LABEL
  };
#define CASE(name) \
  case Op::name:   \
    op_##name:
#define DISPATCH()        \
  do {                    \
    pc = ip;              \
    goto* next_code[*ip]; \
  } while (false)
// From inside the scope of an item, whose destructor an indirect jump
// would skip: a plain jump out of the scope first.
#define DISPATCH_FROM_SCOPE() goto next_instruction
#else
#define CASE(name) case Op::name:
#define DISPATCH() break
#define DISPATCH_FROM_SCOPE() break
#endif

  LOAD();
  ip = frame->ip;
  for (;;) {
    try {
      for (;;) {
        pc = ip;
        switch (static_cast<Op>(*ip)) {
#if TEXTVID_THREADED_DISPATCH
        next_instruction:
          DISPATCH();
#endif
          CASE(NOP) {
            NEXT(NOP);
            DISPATCH();
          }
          CASE(STATEMENT) {
            if ((work_ += work_units_per_step) >= next_check_) {
              SAVE();
              count_step_slow();
            }
            NEXT(STATEMENT);
            DISPATCH();
          }
          CASE(PUSH_NIL) {
            (sp++)->clear();
            NEXT(PUSH_NIL);
            DISPATCH();
          }
          CASE(PUSH_TRUE) {
            *sp++ = Item::logical(true);
            NEXT(PUSH_TRUE);
            DISPATCH();
          }
          CASE(PUSH_FALSE) {
            *sp++ = Item::logical(false);
            NEXT(PUSH_FALSE);
            DISPATCH();
          }
          CASE(PUSH_INT) {
            *sp++ = Item::integer(static_cast<std::int16_t>(u16(ip + 1)));
            NEXT(PUSH_INT);
            DISPATCH();
          }
          CASE(PUSH_CONST) {
            *sp++ = constants[u16(ip + 1)];
            NEXT(PUSH_CONST);
            DISPATCH();
          }
          CASE(POP) {
            (--sp)->clear();
            NEXT(POP);
            DISPATCH();
          }
          CASE(DUP) {
            *sp = sp[-1];
            ++sp;
            NEXT(DUP);
            DISPATCH();
          }

          CASE(PUSH_LOCAL) {
            const Item& slot = base[u16(ip + 1)];
            *sp++ = slot.is_reference() ? slot.read_through() : slot;
            NEXT(PUSH_LOCAL);
            DISPATCH();
          }
          CASE(POP_LOCAL) {
            Item& slot = base[u16(ip + 1)];
            --sp;
            if (slot.is_reference()) {
              if (Item* target = slot.target()) *target = std::move(*sp);
              else sp->clear();
            } else {
              slot = std::move(*sp);
            }
            NEXT(POP_LOCAL);
            DISPATCH();
          }
          CASE(PUSH_LOCAL_REF) {
            Item& slot = base[u16(ip + 1)];
            *sp++ = slot.is_reference() ? slot : Item::slot_reference(&slot);
            NEXT(PUSH_LOCAL_REF);
            DISPATCH();
          }
          CASE(ADD_LOCAL) {
            Item& slot = base[u16(ip + 1)];
            Item* variable = slot.is_reference() ? slot.target() : &slot;
            if (variable != nullptr && variable->is_number() && sp[-1].is_number()) {
              Item result;
              if (number_arithmetic(Op::ADD, *variable, sp[-1], decimals, result)) {
                *variable = result;
                (--sp)->clear();
                NEXT(ADD_LOCAL);
                DISPATCH_FROM_SCOPE();
              }
            }
            SAVE();
            add_to_variable(slot);
            sp = top_;
            NEXT(ADD_LOCAL);
            DISPATCH();
          }

          CASE(PUSH_STATIC) {
            *sp++ = frame->module->statics[u16(ip + 1)];
            NEXT(PUSH_STATIC);
            DISPATCH();
          }
          CASE(POP_STATIC) {
            frame->module->statics[u16(ip + 1)] = std::move(*--sp);
            NEXT(POP_STATIC);
            DISPATCH();
          }
          CASE(PUSH_STATIC_REF) {
            *sp++ = Item::slot_reference(&frame->module->statics[u16(ip + 1)]);
            NEXT(PUSH_STATIC_REF);
            DISPATCH();
          }

          CASE(PUSH_CELL) {
            *sp++ = frame->block->cells()[u16(ip + 1)].read_through();
            NEXT(PUSH_CELL);
            DISPATCH();
          }
          CASE(POP_CELL) {
            *frame->block->cells()[u16(ip + 1)].target() = std::move(*--sp);
            NEXT(POP_CELL);
            DISPATCH();
          }
          CASE(PUSH_CELL_REF) {
            *sp++ = frame->block->cells()[u16(ip + 1)];
            NEXT(PUSH_CELL_REF);
            DISPATCH();
          }

          CASE(PUSH_MEMVAR) {
            Symbol& name = *frame->module->symbols[u16(ip + 1)];
            if (name.cell != nullptr) {
              *sp++ = name.cell->value;
            } else {
              SAVE();
              Item value;
              read_variable(name, value, false);
              sp = top_;
              *sp++ = std::move(value);
            }
            NEXT(PUSH_MEMVAR);
            DISPATCH();
          }
          CASE(POP_MEMVAR) {
            Symbol& name = symbol(frame->module_index, u16(ip + 1));
            if (name.cell != nullptr) {
              name.cell->value = std::move(*--sp);
            } else {
              SAVE();
              Item value = std::move(sp[-1]);
              assign_variable(name, value, false);
              sp = top_ - 1;
            }
            NEXT(POP_MEMVAR);
            DISPATCH();
          }
          CASE(PUSH_MEMVAR_REF) {
            Symbol& name = symbol(frame->module_index, u16(ip + 1));
            SAVE();
            if (name.cell == nullptr) new_private(name, Item());
            *sp++ = Item::cell_reference(name.cell);
            NEXT(PUSH_MEMVAR_REF);
            DISPATCH();
          }
          CASE(PUSH_VAR) {
            // With no fields to look at first, a memvar's read is
            // PUSH_MEMVAR's.
            if (fields_ == nullptr) {
              const Symbol& name = *frame->module->symbols[u16(ip + 1)];
              if (name.cell != nullptr) {
                *sp++ = name.cell->value;
                NEXT(PUSH_VAR);
                DISPATCH();
              }
            }
            SAVE();
            Item value;
            read_variable(symbol(frame->module_index, u16(ip + 1)), value, true);
            sp = top_;
            *sp++ = std::move(value);
            NEXT(PUSH_VAR);
            DISPATCH_FROM_SCOPE();
          }
          CASE(POP_VAR) {
            SAVE();
            const Item value = sp[-1];
            assign_variable(symbol(frame->module_index, u16(ip + 1)), value, true);
            sp = top_;
            (--sp)->clear();
            NEXT(POP_VAR);
            DISPATCH_FROM_SCOPE();
          }
          CASE(PUSH_FIELD) CASE(PUSH_ALIASED) {
            SAVE();
            push_field(ip);
            sp = top_;
            ip += bytecode::instruction_size(static_cast<Op>(*ip));
            DISPATCH();
          }
          CASE(POP_FIELD) CASE(POP_ALIASED) {
            SAVE();
            pop_field(ip);
            sp = top_;
            ip += bytecode::instruction_size(static_cast<Op>(*ip));
            DISPATCH();
          }
          CASE(PUBLIC) {
            Symbol& name = symbol(frame->module_index, u16(ip + 1));
            if (name.cell == nullptr) {
              SAVE();
              Item cell = heap_.make_cell(Item::logical(false));
              name.cell = static_cast<Cell*>(cell.heap_object());
              ++name.cell->refs;
            }
            NEXT(PUBLIC);
            DISPATCH();
          }
          CASE(PRIVATE) {
            SAVE();
            new_private(symbol(frame->module_index, u16(ip + 1)), Item());
            NEXT(PRIVATE);
            DISPATCH();
          }
          CASE(PARAMETER) {
            SAVE();
            const std::uint32_t position = ip[3];  // from 1
            Item value;
            if (position >= 1 && position <= frame->arguments) {
              const std::uint32_t at = position - 1;
              value = at < frame->function->params ? base[at].read_through()
                                                   : frame->extra[at - frame->function->params];
            }
            new_private(symbol(frame->module_index, u16(ip + 1)), std::move(value));
            NEXT(PARAMETER);
            DISPATCH_FROM_SCOPE();
          }
          CASE(MACRO_PUSH_VAR) {
            SAVE();
            macro_push_var(static_cast<bytecode::MacroScope>(ip[1]));
            sp = top_;
            NEXT(MACRO_PUSH_VAR);
            DISPATCH();
          }
          CASE(MACRO_POP_VAR) {
            SAVE();
            macro_pop_var(static_cast<bytecode::MacroScope>(ip[1]));
            sp = top_;
            NEXT(MACRO_POP_VAR);
            DISPATCH();
          }
          CASE(MACRO_DECLARE) {
            SAVE();
            macro_declare(ip[1] != 0);
            sp = top_;
            NEXT(MACRO_DECLARE);
            DISPATCH();
          }
          CASE(AREA_SELECT) {
            SAVE();
            area_select();
            sp = top_;
            NEXT(AREA_SELECT);
            DISPATCH();
          }
          CASE(AREA_RESTORE) {
            SAVE();
            area_restore();
            NEXT(AREA_RESTORE);
            DISPATCH();
          }

          CASE(ARRAY_NEW) {
            SAVE();
            const std::uint32_t count = u16(ip + 1);  // within max_array_length
            Item array = heap_.make_array(count);
            Item* first = sp - count;
            for (std::uint32_t i = 0; i < count; ++i) array.array()->items[i] = std::move(first[i]);
            sp = first;
            *sp++ = std::move(array);
            NEXT(ARRAY_NEW);
            DISPATCH_FROM_SCOPE();
          }
          CASE(ARRAY_GET) {
            // The array stays held by its stack slot while the element is
            // copied out, whatever the index's evaluation did to the
            // variable it came from.
            Item& array = sp[-2];
            const std::uint32_t at = array.is_array() ? index_in(sp[-1], array.array()->size) : 0;
            if (at != 0) {
              Item element = array.array()->items[at - 1];
              array = std::move(element);
              (--sp)->clear();
            } else {
              SAVE();
              array_error(sp - 2, false);
              sp = top_;
              (--sp)->clear();
            }
            NEXT(ARRAY_GET);
            DISPATCH();
          }
          CASE(ARRAY_SET) {
            Item& array = sp[-3];
            const std::uint32_t at = array.is_array() ? index_in(sp[-2], array.array()->size) : 0;
            if (at != 0) {
              array.array()->items[at - 1] = std::move(sp[-1]);
            } else {
              SAVE();
              array_error(sp - 3, true);
              sp = top_;
            }
            (--sp)->clear();
            (--sp)->clear();
            (--sp)->clear();
            NEXT(ARRAY_SET);
            DISPATCH();
          }
          CASE(ARRAY_REF) {
            Item& array = sp[-2];
            const std::uint32_t at = array.is_array() ? index_in(sp[-1], array.array()->size) : 0;
            if (at != 0) {
              Item reference = Item::element_reference(array.array(), at - 1);
              array = std::move(reference);
              (--sp)->clear();
            } else {
              SAVE();
              array_error(sp - 2, false);
              sp = top_;
              (--sp)->clear();
            }
            NEXT(ARRAY_REF);
            DISPATCH();
          }

          CASE(ADD) CASE(SUB) CASE(MUL) CASE(DIV) CASE(MOD) CASE(POW) {
            const Op op = static_cast<Op>(*ip);
            Item result;
            if (sp[-2].is_number() && sp[-1].is_number() &&
                number_arithmetic(op, sp[-2], sp[-1], decimals, result)) {
              sp[-2] = result;
            } else {
              SAVE();
              binary_arithmetic(*this, op, sp[-2], sp[-1]);
              sp = top_;
            }
            (--sp)->clear();
            ip += 1;
            DISPATCH_FROM_SCOPE();
          }
          CASE(NEG) {
            if (sp[-1].is_number()) {
              sp[-1] = Item::number(-sp[-1].number(), sp[-1].width(), sp[-1].decimals());
            } else {
              SAVE();
              negate(*this, sp[-1]);
              sp = top_;
            }
            NEXT(NEG);
            DISPATCH();
          }
          CASE(EQ) CASE(EXACT_EQ) CASE(NE) CASE(LT) CASE(LE) CASE(GT) CASE(GE) CASE(CONTAINS) {
            const Op op = static_cast<Op>(*ip);
            if (sp[-2].is_number() && sp[-1].is_number() && op != Op::CONTAINS) {
              const double a = sp[-2].number(), b = sp[-1].number();
              bool result = false;
              switch (op) {
                case Op::EQ:
                case Op::EXACT_EQ: result = a == b; break;
                case Op::NE: result = a != b; break;
                case Op::LT: result = a < b; break;
                case Op::LE: result = a <= b; break;
                case Op::GT: result = a > b; break;
                default: result = a >= b; break;
              }
              sp[-2] = Item::logical(result);
            } else {
              SAVE();
              comparison(*this, op, sp[-2], sp[-1]);
              sp = top_;
            }
            (--sp)->clear();
            ip += 1;
            DISPATCH();
          }
          CASE(NOT) {
            if (sp[-1].is_logical()) {
              sp[-1] = Item::logical(!sp[-1].logical());
            } else {
              SAVE();
              logical_not(*this, sp[-1]);
              sp = top_;
            }
            NEXT(NOT);
            DISPATCH();
          }

          CASE(ADD_INT) CASE(SUB_INT) CASE(MUL_INT) CASE(MOD_INT) {
            const Op op = folded_operator[*ip];
            const Item right = Item::integer(static_cast<std::int16_t>(u16(ip + 1)));
            Item result;
            if (sp[-1].is_number() && number_arithmetic(op, sp[-1], right, decimals, result)) {
              sp[-1] = result;
            } else {
              // As the op and the PUSH_INT it folds would have done it.
              *sp++ = right;
              SAVE();
              binary_arithmetic(*this, op, sp[-2], sp[-1]);
              sp = top_;
              (--sp)->clear();
            }
            ip += 3;
            DISPATCH_FROM_SCOPE();
          }
          CASE(EQ_INT) CASE(NE_INT) CASE(LT_INT) CASE(LE_INT) CASE(GT_INT) CASE(GE_INT) {
            const Op op = folded_operator[*ip];
            const auto right = static_cast<std::int16_t>(u16(ip + 1));
            if (sp[-1].is_number()) {
              const double a = sp[-1].number(), b = right;
              bool result = false;
              switch (op) {
                case Op::EQ: result = a == b; break;
                case Op::NE: result = a != b; break;
                case Op::LT: result = a < b; break;
                case Op::LE: result = a <= b; break;
                case Op::GT: result = a > b; break;
                default: result = a >= b; break;
              }
              sp[-1] = Item::logical(result);
            } else {
              *sp++ = Item::integer(right);
              SAVE();
              comparison(*this, op, sp[-2], sp[-1]);
              sp = top_;
              (--sp)->clear();
            }
            ip += 3;
            DISPATCH();
          }

          CASE(JUMP) {
            ip = frame->function->code.data() + u32(ip + 1);
            DISPATCH();
          }
          CASE(JUMP_FALSE) CASE(JUMP_TRUE) CASE(AND_JUMP) CASE(OR_JUMP) {
            const Op op = static_cast<Op>(*ip);
            if (!sp[-1].is_logical()) {
              SAVE();
              condition_error(op, sp[-1]);
              sp = top_;
            }
            const bool value = sp[-1].logical();
            const bool jumps = op == Op::JUMP_TRUE || op == Op::OR_JUMP ? value : !value;
            const bool keeps = (op == Op::AND_JUMP || op == Op::OR_JUMP) && jumps;
            if (!keeps) (--sp)->clear();
            static_assert(bytecode::instruction_size(Op::JUMP_FALSE) == 5 &&
                          bytecode::instruction_size(Op::JUMP_TRUE) == 5 &&
                          bytecode::instruction_size(Op::AND_JUMP) == 5 &&
                          bytecode::instruction_size(Op::OR_JUMP) == 5);
            ip = jumps ? frame->function->code.data() + u32(ip + 1) : ip + 5;
            DISPATCH();
          }
          CASE(FOR_TEST) {
            const Item& value = sp[-3];
            const Item& limit = sp[-2];
            const Item& step = sp[-1];
            if (!value.is_number() || !limit.is_number() || !step.is_number()) {
              SAVE();
              for_error(sp - 3);
            }
            const bool past = step.number() >= 0 ? value.number() > limit.number()
                                                 : value.number() < limit.number();
            (--sp)->clear();
            (--sp)->clear();
            (--sp)->clear();
            ip = past ? frame->function->code.data() + u32(ip + 1) : ip + 5;
            DISPATCH();
          }

          CASE(CALL) {
            const Target& target = frame->module->calls[u16(ip + 1)];
            const std::uint32_t arguments = ip[3];
            SAVE();
            if (target.function != nullptr) {
              push_frame(*target.function, target.module, nullptr, sp - arguments, arguments,
                         target.constants);
              LOAD();
              ip = frame->function->code.data();
              DISPATCH();
            }
            if (target.native == &eval_native && arguments >= 1 &&
                sp[-static_cast<std::ptrdiff_t>(arguments)].is_block()) {
              // EVAL of a block: the block's frame, as a routine's, in this
              // loop. Its arguments are passed by value, as EVAL reads them.
              Item* const callee = sp - arguments;
              for (Item* argument = callee + 1; argument < sp; ++argument) {
                if (argument->is_reference()) *argument = Item(argument->read_through());
              }
              Block* const block = callee->block();
              push_frame(*block->prototype, block->module, block, callee + 1, arguments - 1,
                         block->constants);
              frames_.back().block_below = true;
              LOAD();
              ip = frame->function->code.data();
              DISPATCH();
            }
            if (target.native != nullptr) {
              call_native(target.native, arguments);
            } else {
              undefined_function(target, arguments);
            }
            LOAD();
            NEXT(CALL);
            DISPATCH();
          }
          CASE(MACRO_CALL) {
            SAVE();
            const bool entered = macro_call(ip[1]);
            LOAD();
            ip = entered ? frame->function->code.data()
                         : ip + bytecode::instruction_size(Op::MACRO_CALL);
            DISPATCH();
          }
          CASE(SEND) {
            SAVE();
            send(u16(ip + 1), ip[3]);
            LOAD();
            NEXT(SEND);
            DISPATCH();
          }
          CASE(MAKE_BLOCK) {
            SAVE();
            const bytecode::Function& prototype = frame->function->blocks[u16(ip + 1)];
            Item block = heap_.make_block(prototype, frame->module_index,
                                          static_cast<std::uint32_t>(prototype.captures.size()));
            block.block()->constants = constants_of(prototype);
            for (std::size_t i = 0; i < prototype.captures.size(); ++i) {
              const bytecode::Capture& capture = prototype.captures[i];
              block.block()->cells()[i] = capture.from == bytecode::Capture::From::local
                                              ? base[capture.index]
                                              : frame->block->cells()[capture.index];
            }
            *sp++ = std::move(block);
            NEXT(MAKE_BLOCK);
            DISPATCH_FROM_SCOPE();
          }
          CASE(MACRO) {
            SAVE();
            macro(sp - 1);
            LOAD();
            ip = frame->ip;
            DISPATCH();
          }
          CASE(RETURN) {
            Item result = std::move(*--sp);
            top_ = sp;
            const bool last = frames_.size() - 1 == entry;
            pop_frame();
            *top_++ = std::move(result);
            if (last) return;
            LOAD();
            ip = frame->ip + bytecode::instruction_size(static_cast<Op>(*frame->ip));
            DISPATCH_FROM_SCOPE();
          }
          CASE(SEQ_BEGIN) {
            SAVE();
            sequences_.push_back({static_cast<std::uint32_t>(frames_.size() - 1),
                                  frame->function->code.data() + u32(ip + 1), sp,
                                  static_cast<std::uint32_t>(privates_.size()),
                                  static_cast<std::uint32_t>(area_marks_.size())});
            NEXT(SEQ_BEGIN);
            DISPATCH();
          }
          CASE(SEQ_END) {
            sequences_.pop_back();
            ip = frame->function->code.data() + u32(ip + 1);
            DISPATCH();
          }
          CASE(BREAK) {
            SAVE();
            Item value = std::move(*--sp);
            top_ = sp;
            throw BreakSignal{std::move(value)};
          }
          CASE(QUIT) {
            SAVE();
            throw QuitSignal{};
          }
        }
      }
    } catch (BreakSignal& signal) {
      if (!recover(signal.value, entry)) {
        while (frames_.size() > entry) pop_frame();
        throw;
      }
      LOAD();
      ip = frame->ip;
    } catch (const OutOfMemory& error) {
      fail(error.what());
    }
  }
#undef LOAD
#undef SAVE
#undef NEXT
#undef CASE
#undef DISPATCH
#undef DISPATCH_FROM_SCOPE
}

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

}  // namespace textvid::vm
