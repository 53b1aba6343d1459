// A parsed file in its compact form: every statement and expression is a
// fixed-size Node in one array, children are indexes into it (or runs of
// indexes in `lists`), and every name use is already resolved to what it
// is: a local's or a static's slot, a field, a memvar, or a name left to
// the run time. Every node carries its source position. The code
// generator walks this; nothing here depends on the preprocessor or the VM.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace textvid::compiler {

using NodeIndex = std::int32_t;
inline constexpr NodeIndex no_node = -1;

// A position in a source file; `file` indexes ParsedFile::files.
struct SourcePosition {
  std::uint16_t file = 0;
  std::int32_t line = 1;
  std::int32_t column = 1;
};

// Each kind once, with its name in the S-expression dump (ast_dump.hpp),
// and what its fields hold. "list" is lists[a .. a+count); a child of -1
// is absent.
// clang-format off
#define TEXTVID_NODE_KINDS(X)                                                                 \
  /* Values. */                                                                              \
  X(nil, "NIL")               /* */                                                          \
  X(logical, "logical")       /* a: 0 or 1 */                                                \
  X(number, "number")         /* numbers[a] */                                               \
  X(string, "string")         /* strings[a] */                                               \
  X(array, "array")           /* list: the elements */                                       \
  X(block, "block")           /* blocks[b]; list: the expressions */                         \
  /* Variables, each an assignable place. */                                                 \
  X(local, "local")           /* routine's variables[a]: parameter, LOCAL, block parameter */\
  X(static_, "static")        /* statics[a] (file-wide slot a) */                            \
  X(field, "field")           /* names[a]; b: the alias (alias node or expression), or -1 */ \
  X(memvar, "memvar")         /* names[a]: a PRIVATE or PUBLIC */                            \
  X(dynamic, "name")          /* names[a]: undeclared, a field or else a memvar at run time */\
  X(macro, "macro")           /* strings[a]: the written text, `&name` expanded at run time */\
  X(macro_expr, "macro_expr") /* &(a): a's value compiled at run time */                     \
  X(alias, "alias")           /* names[a], the work area of an `alias->` */                  \
  X(macro_field, "macro_field") /* `alias->&name`: a the macro naming the variable; b the    \
                                 alias (M->: a memvar, FIELD->: the current area's field) */ \
  /* Expressions. */                                                                         \
  X(in_area, "in_area")       /* `alias->(b)`: b evaluated in work area a (alias or expr) */ \
  X(call, "call")             /* list: callee (function name or macro), then the arguments */\
  X(function, "function")     /* names[a], a function called by name */                      \
  X(send, "send")             /* names[b], the message; list: the object, the arguments */   \
  X(index, "index")           /* a[b] */                                                     \
  X(reference, "ref")         /* `@a`: the variable a passed by reference */                 \
  X(iif, "iif")               /* list: condition, then, else */                              \
  X(expression_list, "list")  /* `(e1, e2, ...)`: each in turn, the last's value; list */    \
  X(negate, "neg")            /* -a */                                                       \
  X(positive, "pos")          /* +a */                                                       \
  X(not_, ".NOT.")            /* */                                                          \
  X(pre_increment, "pre++")   /* a: an assignable place, as for all four */                  \
  X(pre_decrement, "pre--")                                                                  \
  X(post_increment, "post++")                                                                \
  X(post_decrement, "post--")                                                                \
  X(add, "+") X(subtract, "-") X(multiply, "*") X(divide, "/") X(modulo, "%")                \
  X(power, "**")                                                                             \
  X(equal, "=") X(exactly_equal, "==") X(not_equal, "!=") X(less, "<")                       \
  X(less_equal, "<=") X(greater, ">") X(greater_equal, ">=") X(contains, "$")                \
  X(and_, ".AND.") X(or_, ".OR.")                                                            \
  /* a := b; the compound ones compute `a op b` and assign it. */                            \
  X(assign, ":=") X(add_assign, "+=") X(subtract_assign, "-=") X(multiply_assign, "*=")      \
  X(divide_assign, "/=") X(modulo_assign, "%=") X(power_assign, "^=")                        \
  X(dim, "dim")               /* a := an array of the dimensions in list (a: -1 for a       \
                                 static's initial value) */                                  \
  /* Statements; a statement block is a `statements` node. */                                \
  X(statements, "statements") /* list */                                                     \
  X(if_, "if")                /* list: condition, block pairs; a condition of -1 is ELSE */  \
  X(case_, "case")            /* list: the same, -1 for OTHERWISE */                         \
  X(while_, "while")          /* a: condition, b: block */                                   \
  X(for_, "for")              /* list: variable, start, limit, step (-1), block */           \
  X(exit, "exit")                                                                            \
  X(loop, "loop")                                                                            \
  X(sequence, "sequence")     /* list: block, RECOVER USING variable (-1), recover block   \
                                 (-1 without RECOVER) */                                     \
  X(break_, "break")          /* a: value or -1 */                                           \
  X(return_, "return")        /* a: value or -1 */                                           \
  X(quit, "quit")                                                                            \
  X(private_, "private")      /* list: each a memvar, `:=` or `dim` of one */                \
  X(public_, "public")        /* the same */                                                 \
  X(parameters, "parameters") /* list: memvars taking the arguments in turn */
// clang-format on

enum class NodeKind : std::uint8_t {
#define TEXTVID_NODE_ENUM(name, text) name,
  TEXTVID_NODE_KINDS(TEXTVID_NODE_ENUM)
#undef TEXTVID_NODE_ENUM
};

const char* node_name(NodeKind kind);

struct Node {
  NodeKind kind = NodeKind::nil;
  std::uint32_t count = 0;
  std::int32_t a = -1;
  std::int32_t b = -1;
  SourcePosition position;
};

// A number literal with the decimals it was written with: the VM shows
// 10.50 with two and 1. with none.
struct NumberLiteral {
  double value = 0;
  std::uint16_t decimals = 0;
};

enum class VariableKind : std::uint8_t {
  parameter,        // a formal parameter, slot from 0
  local,            // a LOCAL, slots after the parameters
  block_parameter,  // a code block's parameter: slot within the block
  static_,          // a routine's STATIC: `slot` is its file-wide static slot
  field,            // a FIELD declaration; `alias` names its work area or is -1
  memvar,           // MEMVAR, or created by PRIVATE, PUBLIC, DECLARE, PARAMETERS
};

// A name a routine declares. Locals and parameters live in the routine's
// frame at `slot`; block parameters in their block's frame.
struct Variable {
  std::int32_t name = -1;  // names[name]
  VariableKind kind = VariableKind::local;
  std::int32_t slot = -1;
  std::int32_t block = -1;  // the block declaring it (blocks[block]), -1: the routine
  std::int32_t alias = -1;  // a field's `IN alias` (names), else -1
  // A local or parameter that a code block uses: it must outlive the
  // routine's frame (a detached local).
  bool captured = false;
  SourcePosition position;
};

// A code block literal: its parameters are its routine's variables
// [first_parameter, first_parameter + parameters).
struct BlockInfo {
  std::int32_t first_parameter = 0;
  std::int32_t parameters = 0;
  std::int32_t outer = -1;  // the block it is written in, or -1
};

enum class RoutineKind : std::uint8_t { function, procedure };

struct Routine {
  std::int32_t name = -1;  // names[name]
  RoutineKind kind = RoutineKind::procedure;
  bool is_static = false;  // STATIC FUNCTION/PROCEDURE: seen only in its file
  bool is_start = false;   // the statements before the first routine
  SourcePosition position;
  std::int32_t parameters = 0;   // variables[0 .. parameters) are the parameters
  std::int32_t frame_slots = 0;  // parameters and LOCALs: the frame's size
  std::vector<Variable> variables;
  std::vector<BlockInfo> blocks;
  NodeIndex body = no_node;  // a `statements` node
};

struct StaticVariable {
  std::int32_t name = -1;
  std::int32_t routine = -1;    // the routine declaring it, -1 for a file-wide one
  NodeIndex initial = no_node;  // a constant expression, a `dim`, or -1 (NIL)
  SourcePosition position;
};

struct ParsedFile {
  std::vector<std::string> files;  // source file names, for SourcePosition::file
  // Names as they count: upper case, significant_name_chars long at most.
  std::vector<std::string> names;
  std::vector<NumberLiteral> numbers;
  std::vector<std::string> strings;  // code page 437 bytes
  std::vector<Node> nodes;
  std::vector<NodeIndex> lists;
  std::vector<StaticVariable> statics;      // slot = index, file-wide and routines' ones
  std::vector<Variable> file_declarations;  // file-wide FIELD and MEMVAR
  std::vector<std::int32_t> externals;      // names of EXTERNAL
  std::vector<Routine> routines;
  // routines[start] is the procedure of the statements before the first
  // routine, named after the file; -1 when there are none.
  std::int32_t start = -1;

  const Node& node(NodeIndex index) const { return nodes[static_cast<std::size_t>(index)]; }
  NodeIndex child(const Node& node, std::uint32_t i) const {
    return lists[static_cast<std::size_t>(node.a) + i];
  }
};

}  // namespace textvid::compiler
