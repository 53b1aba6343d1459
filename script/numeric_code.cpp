// The flat form of numeric expressions: the tree in postfix order.
#include <algorithm>
#include <vector>

#include "script/program.hpp"

namespace textvid::script {
namespace {

// Only arithmetic and comparison kinds reach here, so the default stands for greater_equal. The
// equal and exactly_equal kinds compile to the same operation.
NumericOpKind operation_of(NodeKind kind) {
  switch (kind) {
    case NodeKind::add: return NumericOpKind::add;
    case NodeKind::subtract: return NumericOpKind::subtract;
    case NodeKind::multiply: return NumericOpKind::multiply;
    case NodeKind::divide: return NumericOpKind::divide;
    case NodeKind::modulo: return NumericOpKind::modulo;
    case NodeKind::equal:
    case NodeKind::exactly_equal: return NumericOpKind::equal;
    case NodeKind::not_equal: return NumericOpKind::not_equal;
    case NodeKind::less: return NumericOpKind::less;
    case NodeKind::less_equal: return NumericOpKind::less_equal;
    case NodeKind::greater: return NumericOpKind::greater;
    default: return NumericOpKind::greater_equal;
  }
}

bool is_numeric(const Node& node) {
  return node.shape == Shape::numeric_value || node.shape == Shape::numeric_test;
}

// A leaf needs just one instruction, so compile_numeric_code never gives a leaf code of its own.
bool is_leaf(const Node& node) {
  return node.kind == NodeKind::number || node.kind == NodeKind::global ||
         node.kind == NodeKind::local;
}

// Appends the postfix code of `index`; gives the stack depth it needs.
// Recursion is bounded by the expression depth the parser allows.
std::size_t emit(Program& program, NodeIndex index) {
  const Node& node = program.nodes[static_cast<std::size_t>(index)];
  switch (node.kind) {
    case NodeKind::number:
      program.numeric_code.push_back({NumericOpKind::number, false, node.a});
      return 1;
    case NodeKind::global:
      program.numeric_code.push_back({NumericOpKind::global, false, node.a});
      return 1;
    case NodeKind::local:
      program.numeric_code.push_back({NumericOpKind::local, false, node.a});
      return 1;
    case NodeKind::unary: {
      const std::size_t depth = emit(program, node.a);
      program.numeric_code.push_back({NumericOpKind::negate, false, 0});
      return depth;
    }
    default: {
      const std::size_t left = emit(program, node.a);
      // A number on the right is the operation's own operand.
      const Node& right_node = program.nodes[static_cast<std::size_t>(node.b)];
      // A number on the right becomes an immediate operand. For x * 2 the code is [global x,
      // multiply 2], which needs a stack depth of 1 instead of 2.
      if (right_node.kind == NodeKind::number) {
        program.numeric_code.push_back({operation_of(node.kind), true, right_node.a});
        return left;
      }
      const std::size_t right = emit(program, node.b);
      program.numeric_code.push_back({operation_of(node.kind), false, 0});
      // The left result stays on the stack while the right side runs, hence right + 1. For
      // (a+b)*(c+d), each sum needs max(1, 1+1) = 2 and the product needs max(2, 2+1) = 3.
      return std::max(left, right + 1);
    }
  }
}

}  // namespace

void compile_numeric_code(Program& program) {
  // Marks every operand of a numeric node. Only the unmarked numeric nodes, the roots, get their
  // own code.
  std::vector<bool> inner(program.nodes.size());
  for (const Node& node : program.nodes) {
    if (!is_numeric(node) || is_leaf(node)) continue;
    inner[static_cast<std::size_t>(node.a)] = true;
    if (node.kind != NodeKind::unary) inner[static_cast<std::size_t>(node.b)] = true;
  }
  for (std::size_t i = 0; i < program.nodes.size(); ++i) {
    // In "x := a + b * 2" the add is a root, and the multiply is inner and compiled inside the
    // add's code.
    if (inner[i] || !is_numeric(program.nodes[i]) || is_leaf(program.nodes[i])) continue;
    const auto start = static_cast<std::uint32_t>(program.numeric_code.size());
    program.numeric_depth =
        std::max(program.numeric_depth, emit(program, static_cast<NodeIndex>(i)));
    // Every root's code ends with its own end instruction, and numeric_depth keeps the deepest
    // stack any root needs.
    program.numeric_code.push_back({NumericOpKind::end, false, 0});
    // The root's offset into numeric_code is stored plus one in count, so readers must subtract
    // one to find the first instruction.
    program.nodes[i].count = start + 1;
  }
}

}  // namespace textvid::script
