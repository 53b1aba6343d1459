// A loaded script in its compact compiled form: every statement and
// expression is a fixed-size Node in one array, children are indexes into
// it (or runs of indexes in `lists`), every name is resolved to a slot or a
// function. Running it keeps nothing in the program: it can run again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "binding/name_table.hpp"
#include "binding/value.hpp"
#include "script/script_error.hpp"
#include "script/token.hpp"

namespace textvid::script {

using NodeIndex = std::int32_t;

enum class NodeKind : std::uint8_t {
  // Expressions.
  number,    // numbers[a]
  constant,  // constants[a] (a string)
  logical,   // a: 0 or 1
  nil,
  global,         // globals slot a
  local,          // the running function's slot a
  reference,      // `@name` as a call argument: a slot, b: 1 for a local
  array_literal,  // elements: lists[a .. a+count)
  index,          // a[b]
  native_call,    // natives[b], arguments lists[a .. a+count) (-1: missing)
  user_call,      // functions[b], arguments lists[a .. a+count) (-1: missing)
  iif,            // lists[a]: condition, then, else
  unary,          // op on a
  // Binary operators on a and b, one kind each so that one dispatch finds
  // the operation; `op` spells it for messages.
  add,
  subtract,
  multiply,
  divide,
  modulo,
  equal,
  exactly_equal,
  not_equal,
  less,
  less_equal,
  greater,
  greater_equal,
  and_,
  or_,  // decide on a first
  // Statements; a block is a run of statements in `lists`.
  assign_global,   // slot a := b
  assign_local,    // slot a := b
  assign_element,  // the index node a := b
  evaluate,        // the call a, its result dropped
  print,           // lists[a .. a+count)
  if_,             // lists[a .. a+count): condition, body block pairs; condition -1: ELSE
  while_,          // DO WHILE a, body block b
  for_,            // lists[a]: variable (global or local node), start, limit, step (-1), body block
  block,           // statements lists[a .. a+count)
  exit,
  loop,
  return_,  // value a (-1: NIL)
  quit,
};

// What the interpreter may assume of a node beyond its kind.
enum class Shape : std::uint8_t {
  general,
  // Numbers, variables, and arithmetic on them: a number whenever its
  // variables hold numbers, computed without calls or side effects.
  numeric_value,
  // A comparison of two numeric values.
  numeric_test,
  // `x := x + e` where nothing in e can change x: x may grow in place.
  appends,
};

struct Node {
  NodeKind kind = NodeKind::nil;
  TokenKind op = TokenKind::plus;
  std::uint8_t has_call = 0;  // 1 when evaluating it may call a function
  Shape shape = Shape::general;
  std::uint32_t count = 0;
  std::int32_t a = -1;
  std::int32_t b = -1;
  Position position;
};

// Numeric expressions (Shape::numeric_value or numeric_test not inside
// another one) are also compiled to a flat postfix run of these, which the
// interpreter executes on a stack of doubles.
enum class NumericOpKind : std::uint8_t {
  number,  // push numbers[arg]
  global,  // push globals slot arg (when it holds a number)
  local,   // push the running function's slot arg (likewise)
  negate,
  end,  // the top is the result
  // On the top and the right operand: the one below it, or numbers[arg]
  // when `constant`. Comparisons give 1 or 0.
  add,
  subtract,
  multiply,
  divide,
  modulo,
  equal,
  not_equal,
  less,
  less_equal,
  greater,
  greater_equal,
};

struct NumericOp {
  NumericOpKind kind = NumericOpKind::end;
  bool constant = false;
  std::int32_t arg = 0;
};

struct Function {
  std::string name;  // as first written
  bool procedure = false;
  std::int32_t parameters = 0;
  std::int32_t locals = 0;  // parameters included
  NodeIndex body = -1;      // a statement, a block most often
};

struct Program {
  std::string file;
  std::vector<Node> nodes;
  std::vector<NodeIndex> lists;
  std::vector<double> numbers;
  std::vector<binding::Value> constants;
  std::vector<binding::NativeFunction> natives;
  std::vector<Function> functions;          // functions[0] is the main program
  std::vector<std::string> variable_names;  // the main program's variables, by slot
  // A numeric expression's code starts at numeric_code[node.count - 1];
  // node.count is 0 for the others. numeric_depth is the deepest stack any
  // of them needs.
  std::vector<NumericOp> numeric_code;
  std::size_t numeric_depth = 0;
};

// Compiles every outermost numeric expression of `program` to its
// numeric_code. Part of loading.
void compile_numeric_code(Program& program);

}  // namespace textvid::script
