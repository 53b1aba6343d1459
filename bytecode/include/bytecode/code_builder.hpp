// Writes one routine's code: each op with its operands, forward labels
// patched when bound, a source position per instruction, and the deepest
// the routine's own expressions take the stack. The code generator and
// the tests write code the same way, through this.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bytecode/function.hpp"
#include "bytecode/module.hpp"
#include "bytecode/opcodes.hpp"

namespace textvid::bytecode {

class CodeBuilder {
 public:
  struct Label {
    std::uint32_t id = 0;
  };

  // A routine of `module` (whose reference tables it adds names to).
  CodeBuilder(Module& module, std::string name, std::uint16_t params, std::uint16_t locals);

  // The position the next instructions came from.
  void at(SourcePosition position) { position_ = position; }
  void at(std::int32_t line, std::int32_t column, std::uint16_t file = 0) {
    position_ = {file, line, column};
  }

  // An op whose operands (none, one or two, as its format says) are given.
  // Throws std::invalid_argument when the count or range does not fit
  // the op's format.
  void emit(Op op);
  void emit(Op op, std::int64_t operand);
  void emit(Op op, std::int64_t first, std::int64_t second);

  Label label();
  // A jump (JUMP, JUMP_FALSE, JUMP_TRUE, AND_JUMP, OR_JUMP, FOR_TEST,
  // SEQ_BEGIN, SEQ_END) to `target`, patched when it is bound.
  void jump(Op op, Label target);
  // `target` is here. Each label is bound once.
  void bind(Label target);

  // Shorthands that intern their operand.
  void push_number(double number, std::uint8_t width, std::uint8_t decimals);
  // `op` (an operator taking two values) with the number as its right
  // operand: its _INT form when it has one and PUSH_INT would push the
  // number, else the number pushed and then `op`.
  void operate_with_number(Op op, double number, std::uint8_t width, std::uint8_t decimals);
  void push_string(std::string_view bytes);
  void call(std::string_view function, std::uint8_t arguments);
  void send(std::string_view message, std::uint8_t arguments);
  void named(Op op, std::string_view name);  // an op whose u16 is a sym

  std::uint16_t constant(const Constant& constant);
  std::uint16_t function_ref(std::string_view name);
  std::uint16_t symbol_ref(std::string_view name);
  std::uint16_t message_ref(std::string_view name);

  // A codeblock made inside this routine: a builder for it, whose cells
  // come from `captures` (this routine's locals are marked captured).
  // Finish it, then add_block gives the index MAKE_BLOCK takes.
  CodeBuilder block(std::uint16_t params, std::uint16_t locals, std::vector<Capture> captures);
  std::uint16_t add_block(Function block);

  void set_static(bool is_static) { function_.is_static = is_static; }
  std::uint32_t offset() const { return static_cast<std::uint32_t>(function_.code.size()); }
  std::uint32_t depth() const { return depth_; }

  // The routine, ending in PUSH_NIL RETURN when its end can be reached;
  // every label used must have been bound (std::logic_error otherwise).
  Function finish();

 private:
  struct LabelState {
    std::int64_t offset = -1;  // -1 until bound
    std::int64_t depth = -1;   // the stack depth a jump brings to it
    std::vector<std::uint32_t> patches;
  };
  void write(std::uint64_t value, std::size_t bytes);
  void account(Op op, std::int64_t operand);
  void mark_depth(LabelState& label, std::uint32_t depth);

  ModuleNameLookup& lookup();

  Module& module_;
  Function function_;
  std::unordered_map<std::string, std::uint16_t> constant_index_;  // by constant_key
  SourcePosition position_;
  std::vector<LabelState> labels_;
  std::uint32_t depth_ = 0;
  bool reachable_ = true;  // false after an op that never falls through
};

}  // namespace textvid::bytecode
