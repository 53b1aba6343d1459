#include "bytecode/code_builder.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

#include "bytecode/names.hpp"

namespace textvid::bytecode {
namespace {

// Ops after which the next instruction is reached only through a label.
bool ends_flow(Op op) {
  return op == Op::JUMP || op == Op::SEQ_END || op == Op::RETURN || op == Op::BREAK ||
         op == Op::QUIT;
}

}  // namespace

// A table's names by significant name, to their index: a module of
// thousands of names finds each in one hash, not a scan.
struct ModuleNameLookup {
  struct Index {
    std::unordered_map<std::string, std::uint16_t> by_name;
    std::size_t indexed = 0;  // table entries already in by_name
  };
  Index functions, symbols, messages;
};

namespace {

std::uint16_t index_of(std::vector<std::string>& table, ModuleNameLookup::Index& index,
                       std::string_view name, const char* what) {
  // Names a table got other than through a builder join the index first.
  for (; index.indexed < table.size(); ++index.indexed) {
    index.by_name.try_emplace(significant_name(table[index.indexed]),
                              static_cast<std::uint16_t>(index.indexed));
  }
  std::string key = significant_name(name);
  const auto found = index.by_name.find(key);
  if (found != index.by_name.end()) return found->second;
  if (table.size() > max_index) {
    throw std::length_error(std::string("more than 65536 ") + what + " in a module");
  }
  table.emplace_back(name);
  index.by_name.emplace(std::move(key), static_cast<std::uint16_t>(table.size() - 1));
  index.indexed = table.size();
  return static_cast<std::uint16_t>(table.size() - 1);
}

// A constant's identity as a key: its kind, then its text or its number's
// bits, width and decimals.
// bits, width and decimals (constants equal as Constant's == has them).
std::string constant_key(const Constant& constant) {
  std::string key(1, constant.kind == Constant::Kind::number ? 'n' : 's');
  key += static_cast<char>(constant.width);
  key += static_cast<char>(constant.decimals);
  const double number = constant.number == 0 ? 0.0 : constant.number;  // -0 == 0
  char bits[sizeof number];
  std::memcpy(bits, &number, sizeof bits);
  key.append(bits, sizeof bits);
  key += constant.text;
  return key;
}

void check_range(std::int64_t value, std::int64_t low, std::int64_t high, Op op) {
  if (value < low || value > high) {
    throw std::invalid_argument(std::string(info(op).name) + ": operand " + std::to_string(value) +
                                " out of range");
  }
}

// A number PUSH_INT gives exactly: whole, in i16, width 10, no decimals
// (and not -0).
bool fits_push_int(double number, std::uint8_t width, std::uint8_t decimals) {
  return decimals == 0 && width == 10 && number == std::trunc(number) && number >= -0x8000 &&
         number <= 0x7FFF && !(number == 0 && std::signbit(number));
}

}  // namespace

CodeBuilder::CodeBuilder(Module& module, std::string name, std::uint16_t params,
                         std::uint16_t locals)
    : module_(module) {
  function_.name = std::move(name);
  function_.params = params;
  function_.locals = locals;
  if (std::size_t{params} + locals > max_slots) {
    throw std::length_error("more than 65535 parameters and locals in a routine");
  }
}

void CodeBuilder::write(std::uint64_t value, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) {
    function_.code.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
}

void CodeBuilder::account(Op op, std::int64_t operand) {
  const OpInfo& op_info = info(op);
  std::int64_t pops = op_info.pops;
  if (pops < 0) pops = op == Op::SEND || op == Op::MACRO_CALL ? operand + 1 : operand;
  if (pops > depth_) {
    throw std::logic_error(std::string(op_info.name) + " takes more values than the stack holds");
  }
  depth_ = static_cast<std::uint32_t>(depth_ - pops + op_info.pushes);
  function_.max_stack = std::max(function_.max_stack, depth_);
}

void CodeBuilder::emit(Op op) {
  if (info(op).operands != Operands::none) {
    throw std::invalid_argument(std::string(info(op).name) + " takes an operand");
  }
  function_.lines.add(offset(), position_);
  write(static_cast<std::uint8_t>(op), 1);
  account(op, 0);
  reachable_ = !ends_flow(op);
}

void CodeBuilder::emit(Op op, std::int64_t operand) {
  const Operands format = info(op).operands;
  switch (format) {
    case Operands::u8: check_range(operand, 0, 0xFF, op); break;
    case Operands::i16: check_range(operand, -0x8000, 0x7FFF, op); break;
    case Operands::u16: check_range(operand, 0, 0xFFFF, op); break;
    case Operands::u32: check_range(operand, 0, 0xFFFFFFFF, op); break;
    default: throw std::invalid_argument(std::string(info(op).name) + " takes other operands");
  }
  function_.lines.add(offset(), position_);
  write(static_cast<std::uint8_t>(op), 1);
  write(static_cast<std::uint64_t>(operand), operand_size(format));
  account(op, operand);
  reachable_ = !ends_flow(op);
}

void CodeBuilder::emit(Op op, std::int64_t first, std::int64_t second) {
  const Operands format = info(op).operands;
  if (format != Operands::u16_u8 && format != Operands::u16_u16) {
    throw std::invalid_argument(std::string(info(op).name) + " takes other operands");
  }
  check_range(first, 0, 0xFFFF, op);
  check_range(second, 0, format == Operands::u16_u8 ? 0xFF : 0xFFFF, op);
  function_.lines.add(offset(), position_);
  write(static_cast<std::uint8_t>(op), 1);
  write(static_cast<std::uint64_t>(first), 2);
  write(static_cast<std::uint64_t>(second), format == Operands::u16_u8 ? 1 : 2);
  account(op, second);
  reachable_ = true;
}

CodeBuilder::Label CodeBuilder::label() {
  labels_.emplace_back();
  return Label{static_cast<std::uint32_t>(labels_.size() - 1)};
}

void CodeBuilder::mark_depth(LabelState& label, std::uint32_t depth) {
  if (label.depth >= 0 && label.depth != depth) {
    throw std::logic_error("jumps reach a label with different stack depths");
  }
  label.depth = depth;
}

void CodeBuilder::jump(Op op, Label target) {
  if (!is_jump(op)) throw std::invalid_argument(std::string(info(op).name) + " is no jump");
  LabelState& label = labels_.at(target.id);
  const std::uint32_t before = depth_;
  emit(op, label.offset >= 0 ? label.offset : 0);
  if (label.offset < 0) label.patches.push_back(offset() - 4);
  // The depth the jump brings to its target.
  switch (op) {
    case Op::AND_JUMP:
    case Op::OR_JUMP: mark_depth(label, before); break;
    case Op::SEQ_BEGIN: mark_depth(label, depth_ + 1); break;  // BREAK's value
    default: mark_depth(label, depth_); break;
  }
  if (op == Op::AND_JUMP || op == Op::OR_JUMP) depth_ = before - 1;  // fell through: popped
}

void CodeBuilder::bind(Label target) {
  LabelState& label = labels_.at(target.id);
  if (label.offset >= 0) throw std::logic_error("a label is bound twice");
  label.offset = offset();
  for (const std::uint32_t at : label.patches) {
    for (std::size_t i = 0; i < 4; ++i) {
      function_.code[at + i] = static_cast<std::uint8_t>(label.offset >> (8 * i));
    }
  }
  label.patches.clear();
  if (!reachable_ && label.depth >= 0) depth_ = static_cast<std::uint32_t>(label.depth);
  if (reachable_) mark_depth(label, depth_);
  reachable_ = true;
}

void CodeBuilder::push_number(double number, std::uint8_t width, std::uint8_t decimals) {
  if (fits_push_int(number, width, decimals)) {
    emit(Op::PUSH_INT, static_cast<std::int64_t>(number));
    return;
  }
  Constant c;
  c.kind = Constant::Kind::number;
  c.number = number;
  c.width = width;
  c.decimals = decimals;
  emit(Op::PUSH_CONST, constant(c));
}

void CodeBuilder::operate_with_number(Op op, double number, std::uint8_t width,
                                      std::uint8_t decimals) {
  const Op folded = with_int_operand(op);
  if (folded != Op::NOP && fits_push_int(number, width, decimals)) {
    emit(folded, static_cast<std::int64_t>(number));
    return;
  }
  push_number(number, width, decimals);
  emit(op);
}

void CodeBuilder::push_string(std::string_view bytes) {
  Constant c;
  c.kind = Constant::Kind::string;
  c.text = std::string(bytes);
  emit(Op::PUSH_CONST, constant(c));
}

void CodeBuilder::call(std::string_view function, std::uint8_t arguments) {
  emit(Op::CALL, function_ref(function), arguments);
}

void CodeBuilder::send(std::string_view message, std::uint8_t arguments) {
  emit(Op::SEND, message_ref(message), arguments);
}

void CodeBuilder::named(Op op, std::string_view name) { emit(op, symbol_ref(name)); }

std::uint16_t CodeBuilder::constant(const Constant& constant) {
  std::vector<Constant>& constants = function_.constants;
  std::string key = constant_key(constant);
  const auto found = constant_index_.find(key);
  if (found != constant_index_.end()) return found->second;
  if (constants.size() > max_index)
    throw std::length_error("more than 65536 constants in a routine");
  constants.push_back(constant);
  const auto index = static_cast<std::uint16_t>(constants.size() - 1);
  constant_index_.emplace(std::move(key), index);
  return index;
}

ModuleNameLookup& CodeBuilder::lookup() {
  std::shared_ptr<ModuleNameLookup>& lookup = module_.name_lookup.lookup;
  if (lookup == nullptr) lookup = std::make_shared<ModuleNameLookup>();
  return *lookup;
}

std::uint16_t CodeBuilder::function_ref(std::string_view name) {
  return index_of(module_.function_refs, lookup().functions, name, "functions called");
}
std::uint16_t CodeBuilder::symbol_ref(std::string_view name) {
  return index_of(module_.symbol_refs, lookup().symbols, name, "variable names");
}
std::uint16_t CodeBuilder::message_ref(std::string_view name) {
  return index_of(module_.message_refs, lookup().messages, name, "messages");
}

CodeBuilder CodeBuilder::block(std::uint16_t params, std::uint16_t locals,
                               std::vector<Capture> captures) {
  for (const Capture& capture : captures) {
    if (capture.from != Capture::From::local) continue;
    if (capture.index >= function_.slots()) throw std::invalid_argument("capture of no local");
    std::vector<std::uint16_t>& captured = function_.captured;
    const auto at = std::lower_bound(captured.begin(), captured.end(), capture.index);
    if (at == captured.end() || *at != capture.index) captured.insert(at, capture.index);
  }
  CodeBuilder inner(module_, function_.name, params, locals);
  inner.function_.captures = std::move(captures);
  inner.position_ = position_;
  return inner;
}

std::uint16_t CodeBuilder::add_block(Function block) {
  if (function_.blocks.size() > max_index) throw std::length_error("more than 65536 codeblocks");
  function_.blocks.push_back(std::move(block));
  return static_cast<std::uint16_t>(function_.blocks.size() - 1);
}

Function CodeBuilder::finish() {
  // Code never runs off its end: a routine that does returns NIL.
  if (reachable_ || function_.code.empty()) {
    emit(Op::PUSH_NIL);
    emit(Op::RETURN);
  }
  for (const LabelState& label : labels_) {
    if (label.offset < 0 && label.depth >= 0) throw std::logic_error("a label used is never bound");
  }
  return std::move(function_);
}

}  // namespace textvid::bytecode
