// A loaded script: statements and expressions with every name resolved, and
// the scratch values evaluation writes into, so running allocates nothing
// that the script's own values do not need.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "binding/name_table.hpp"
#include "binding/value.hpp"
#include "script/script_error.hpp"
#include "script/token.hpp"

namespace textvid::script {

struct Expr {
  enum class Kind {
    literal,    // `value` is the constant
    variable,   // `slot`
    reference,  // `@name`: `slot`; only as a call argument
    call,       // `function` with `operands` as arguments (null: empty)
    unary,      // `op` (minus, not_) on operands[0]
    binary,     // `op` on operands[0] and operands[1]
  };

  Kind kind = Kind::literal;
  Position position;
  TokenKind op = TokenKind::plus;
  int slot = -1;
  binding::NativeFunction function = nullptr;
  std::string name;  // a call's function name, for messages
  std::vector<std::unique_ptr<Expr>> operands;
  int depth = 1;  // of this tree of expressions: how deep evaluating it recurses

  // A literal's constant; otherwise where the latest result is kept.
  binding::Value value;
  // A call's argument pointers and the values it lends from (string
  // literals copied fresh, references), one per argument.
  std::vector<binding::Value*> argument_pointers;
  std::vector<binding::Value> argument_values;
};

struct Stmt;
using Block = std::vector<Stmt>;

struct Branch {
  std::unique_ptr<Expr> condition;  // null: ELSE
  Block body;
};

struct Stmt {
  enum class Kind { assign, call, print, if_, while_, for_, exit, loop, quit };

  Kind kind = Kind::call;
  Position position;
  int slot = -1;                             // assign, for_: the variable
  std::vector<std::unique_ptr<Expr>> exprs;  // assign: value; call: the call; print: items;
                                             // while_: condition; for_: start, limit, step
  std::vector<Branch> branches;              // if_
  Block body;                                // while_, for_
};

struct Program {
  std::string file;
  Block statements;
  std::vector<std::string> variable_names;  // by slot, as first written
};

}  // namespace textvid::script
