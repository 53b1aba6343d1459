// One routine's code: its statements and expressions, and its codeblocks
// as nested prototypes. Split over statements.cpp, expressions.cpp and
// places.cpp (variables and assignment); captures.cpp finds what a
// codeblock takes from around it.
//
// Recursion follows the tree, whose depth the front end bounds
// (compiler::max_expression_depth, max_statement_nesting), so the C++
// stack stays bounded too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bytecode/code_builder.hpp"
#include "bytecode/function.hpp"
#include "bytecode/module.hpp"
#include "compiler/ast.hpp"

namespace textvid::codegen {

using compiler::Node;
using compiler::NodeIndex;
using compiler::NodeKind;

// Whether an expression's value is wanted, or only what it does.
enum class Want : std::uint8_t { value, effect };

// What is done with a variable: read, assigned from the top of the stack,
// or passed by reference.
enum class Access : std::uint8_t { push, pop, reference };

// A fault in the program that the bytecode cannot express.
[[noreturn]] void fail_at(const compiler::ParsedFile& file, compiler::SourcePosition at,
                          const std::string& message);

// The variables a codeblock uses from the routine or the blocks around it
// (routine variable indexes, sorted): `&name` macros count as uses of the
// name they would read.
std::vector<std::int32_t> block_captures(const compiler::ParsedFile& file,
                                         const compiler::Routine& routine, NodeIndex block);

// The routine variable (index) a `&name` macro's name stands for, seen
// from `block` (-1: the routine's own code): a block parameter, a
// parameter or LOCAL; -1 for anything else.
std::int32_t macro_local(const compiler::ParsedFile& file, const compiler::Routine& routine,
                         std::int32_t block, std::string_view name);

// The static slot a `&name` macro's name stands for in `routine`: its own
// STATIC, then the file's; -1 for none.
std::int32_t macro_static(const compiler::ParsedFile& file, const compiler::Routine& routine,
                          std::string_view name);

// Whether a `&name` macro's name is a memvar `routine` or its file
// declares (MEMVAR, PRIVATE, PUBLIC, PARAMETERS).
bool macro_memvar(const compiler::ParsedFile& file, const compiler::Routine& routine,
                  std::string_view name);

// The `&name` pieces of a macro's written text, in order.
struct MacroPiece {
  bool is_name = false;
  std::string text;  // a name (without '&' and '.') or literal text
};
std::vector<MacroPiece> macro_pieces(std::string_view written);

class RoutineGenerator {
 public:
  RoutineGenerator(const compiler::ParsedFile& file, bytecode::Module& module,
                   const compiler::Routine& routine);
  bytecode::Function routine();
  // The static routine: each STATIC with an initial value gets it.
  bytecode::Function static_initialiser(const std::string& name);

 private:
  // What is being written: the routine itself or one of its codeblocks.
  struct Target {
    bytecode::CodeBuilder* code = nullptr;
    std::int32_t block = -1;             // blocks[block]; -1: the routine
    std::vector<std::int32_t> captures;  // routine variables, by cell index
    std::uint16_t first_temporary = 0;   // the slot after the declared ones
    std::uint16_t temporaries = 0;       // in use
    std::uint16_t most_temporaries = 0;  // ever in use at once
    struct Loop {
      bytecode::CodeBuilder::Label exit;
      bytecode::CodeBuilder::Label next;
      int sequences = 0;  // BEGIN SEQUENCEs open when the loop began
    };
    std::vector<Loop> loops;
    int sequences = 0;  // BEGIN SEQUENCEs open here
  };

  const Node& node(NodeIndex index) const { return file_.node(index); }
  NodeIndex child(const Node& n, std::uint32_t i) const { return file_.child(n, i); }
  const std::string& name(std::int32_t id) const {
    return file_.names[static_cast<std::size_t>(id)];
  }
  bytecode::CodeBuilder& code() { return *target_->code; }
  void at(const Node& n);
  [[noreturn]] void fail(const Node& n, const std::string& message) const;
  // A hidden slot beyond the declared ones, released in reverse order.
  std::uint16_t take_temporary();
  void release_temporary() { --target_->temporaries; }
  void clear_temporary(std::uint16_t slot);

  // Statements (statements.cpp).
  void statement(NodeIndex index);
  void statements(NodeIndex index);
  void if_statement(const Node& n);
  void while_statement(const Node& n);
  void for_statement(const Node& n);
  void sequence_statement(const Node& n);
  void loop_control(const Node& n);
  void memvar_statement(const Node& n);
  void parameters_statement(const Node& n);

  // Expressions (expressions.cpp).
  void expression(NodeIndex index, Want want);
  void number(const Node& n);
  void binary(const Node& n, bytecode::Op op, Want want);
  void logical(const Node& n, bytecode::Op jump, Want want);
  void iif(const Node& n, Want want);
  void call(const Node& n, Want want);
  void argument(NodeIndex index);
  void send(const Node& n, Want want);
  void array(const Node& n, Want want);
  void dimensions(const Node& n, std::uint32_t first);
  void block(NodeIndex index, Want want);
  void macro_text(const Node& n);
  void finish(Want want);  // drops the value pushed when only the effect is wanted

  // Variables and assignment (places.cpp).
  void variable(const Node& n, Access access);
  void local(const Node& n, Access access);
  void symbol_op(bytecode::Op op, std::int32_t name_id);
  void assign(const Node& n, Want want);
  void compound(const Node& n, bytecode::Op op, Want want);
  void step(const Node& n, bytecode::Op op, bool prefix, Want want);
  void element_update(const Node& place, NodeIndex value, bytecode::Op op, bool prefix, Want want);
  void send_update(const Node& place, NodeIndex value, bytecode::Op op, bool prefix, Want want);
  bool is_variable(const Node& n) const;
  bool reads_alike(const Node& n) const;

  // A variable whose name or work area is known only at run time
  // (run_time_places.cpp): `&name`, `&(expr)`, `alias->&name`,
  // `(expr)->name`, `&alias->name`. Held, its name and area are
  // evaluated once into temporaries, for the compound forms that read
  // and assign it.
  struct RunTimePlace {
    const Node* place = nullptr;
    NodeIndex name = compiler::no_node;  // the macro giving the name; none: `field` is fixed
    std::int32_t field = -1;             // the fixed name (names)
    NodeIndex area = compiler::no_node;  // what selects the work area; none: the current one
    bytecode::MacroScope scope = bytecode::MacroScope::any;
    bool held = false;
    std::uint16_t name_slot = 0;
    std::uint16_t area_slot = 0;
  };
  bool run_time_place(NodeIndex index, RunTimePlace& place) const;
  void hold_place(RunTimePlace& place);
  void release_place(RunTimePlace& place);
  void place_access(RunTimePlace& place, Access access);
  // A place read and assigned by a compound form: a variable, or a held
  // run-time place.
  void update_access(const Node& place, RunTimePlace& dynamic, Access access);
  void name_text(NodeIndex name);
  void area_value(NodeIndex area);
  void in_area(const Node& n, Want want);

  const compiler::ParsedFile& file_;
  bytecode::Module& module_;
  const compiler::Routine& routine_;
  Target* target_ = nullptr;
};

// The display width a number literal has: ten places for its integer part
// at least (more when it has more digits), then its point and decimals.
std::uint8_t literal_width(double value, std::uint16_t decimals);

}  // namespace textvid::codegen
