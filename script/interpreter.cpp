#include "script/interpreter.hpp"

#include <cmath>
#include <cstring>

#include "binding/call.hpp"
#include "format.hpp"
#include "script/runtime_functions.hpp"

namespace textvid::script {
namespace {

using binding::Value;

constexpr std::uint64_t poll_interval = 256;  // statements between console polls

enum class Flow { next, exit_loop, next_iteration, quit };

class Interpreter {
 public:
  Interpreter(Program& program, Console& console, RunLimits limits)
      : program_(program),
        console_(console),
        limits_(limits),
        variables_(program.variable_names.size()) {}

  void run() {
    const ConsoleInUse in_use(console_);
    execute(program_.statements);
  }

 private:
  [[noreturn]] void fail(Position position, const std::string& message) const {
    throw ScriptError(program_.file, position, message);
  }

  Flow execute(Block& block) {
    for (Stmt& stmt : block) {
      const Flow flow = execute(stmt);
      if (flow != Flow::next) return flow;
    }
    return Flow::next;
  }

  void count_step(const Stmt& stmt) {
    ++steps_;
    if (limits_.max_steps && steps_ > *limits_.max_steps) {
      fail(stmt.position, "step limit of " + std::to_string(*limits_.max_steps) + " statements reached");
    }
    if (steps_ % poll_interval == 0) console_.poll();
  }

  Flow execute(Stmt& stmt) {
    count_step(stmt);
    switch (stmt.kind) {
      case Stmt::Kind::assign:
        variables_[stmt.slot] = evaluate(*stmt.exprs[0]);
        return Flow::next;
      case Stmt::Kind::call:
        evaluate(*stmt.exprs[0]);
        return Flow::next;
      case Stmt::Kind::print: return print(stmt);
      case Stmt::Kind::if_:
        for (Branch& branch : stmt.branches) {
          if (branch.condition == nullptr || condition(*branch.condition)) {
            return execute(branch.body);
          }
        }
        return Flow::next;
      case Stmt::Kind::while_: return while_loop(stmt);
      case Stmt::Kind::for_: return for_loop(stmt);
      case Stmt::Kind::exit: return Flow::exit_loop;
      case Stmt::Kind::loop: return Flow::next_iteration;
      case Stmt::Kind::quit: return Flow::quit;
    }
    return Flow::next;
  }

  Flow print(Stmt& stmt) {
    std::string line;
    for (std::size_t i = 0; i < stmt.exprs.size(); ++i) {
      if (i > 0) line.push_back(' ');
      line += format_value(evaluate(*stmt.exprs[i]));
    }
    console_.print_line(line);
    return Flow::next;
  }

  // What a loop does after its body ran: go on, or leave with `flow`.
  static bool leaves(Flow flow) { return flow == Flow::exit_loop || flow == Flow::quit; }
  static Flow after_loop(Flow flow) { return flow == Flow::quit ? Flow::quit : Flow::next; }

  Flow while_loop(Stmt& stmt) {
    while (condition(*stmt.exprs[0])) {
      const Flow flow = execute(stmt.body);
      if (leaves(flow)) return after_loop(flow);
      count_step(stmt);  // each test of the condition is a step: no loop is free
    }
    return Flow::next;
  }

  // FOR v := start TO limit [STEP step]: the limit and step are evaluated
  // again before each pass, as in xBase.
  Flow for_loop(Stmt& stmt) {
    Value& variable = variables_[stmt.slot];
    variable = Value(number(*stmt.exprs[0], "FOR start"));
    while (true) {
      const double limit = number(*stmt.exprs[1], "FOR limit");
      const double step = stmt.exprs.size() > 2 ? number(*stmt.exprs[2], "FOR step") : 1.0;
      if (!variable.is_number()) fail(stmt.position, "FOR variable is no longer a number");
      const double now = variable.number();
      if (step >= 0 ? now > limit : now < limit) return Flow::next;
      const Flow flow = execute(stmt.body);
      if (leaves(flow)) return after_loop(flow);
      if (!variable.is_number()) fail(stmt.position, "FOR variable is no longer a number");
      variable = Value(variable.number() + step);
      count_step(stmt);
    }
  }

  bool condition(Expr& expr) {
    const Value& value = evaluate(expr);
    if (!value.is_logical()) {
      fail(expr.position, std::string("condition is ") + type_name(value) + ", not logical");
    }
    return value.logical();
  }

  double number(Expr& expr, const char* what) {
    const Value& value = evaluate(expr);
    if (!value.is_number()) {
      fail(expr.position, std::string(what) + " is " + type_name(value) + ", not a number");
    }
    return value.number();
  }

  // The value of `expr`: a variable's own slot, a literal's constant, or the
  // node's result slot. Valid until the same node is evaluated again.
  Value& evaluate(Expr& expr) {
    switch (expr.kind) {
      case Expr::Kind::literal: return expr.value;
      case Expr::Kind::variable: return variables_[expr.slot];
      case Expr::Kind::reference: return variables_[expr.slot];  // not reached: parser keeps @ in calls
      case Expr::Kind::call: return call(expr);
      case Expr::Kind::unary: return unary(expr);
      case Expr::Kind::binary: return binary(expr);
    }
    return expr.value;
  }

  // Arguments: a variable lends its own slot (a function may write into its
  // string in place); a string literal is copied fresh into the argument's
  // own value; `@name` passes a reference to the variable's slot; an empty
  // argument is missing; anything else passes its result.
  Value& call(Expr& expr) {
    for (std::size_t i = 0; i < expr.operands.size(); ++i) {
      Expr* operand = expr.operands[i].get();
      Value*& pointer = expr.argument_pointers[i];
      Value& own = expr.argument_values[i];
      if (operand == nullptr) {
        pointer = nullptr;
      } else if (operand->kind == Expr::Kind::reference) {
        own = Value(binding::Reference{&variables_[operand->slot]});
        pointer = &own;
      } else if (operand->kind == Expr::Kind::literal && operand->value.is_string()) {
        if (own.is_string()) {
          own.string().assign(operand->value.string());  // keeps its capacity
        } else {
          own = operand->value;
        }
        pointer = &own;
      } else {
        pointer = &evaluate(*operand);
      }
    }
    try {
      binding::invoke(expr.function, expr.argument_pointers, expr.value);
    } catch (const ArgumentError& error) {
      fail(expr.position, error.what());
    }
    return expr.value;
  }

  Value& unary(Expr& expr) {
    const Value& operand = evaluate(*expr.operands[0]);
    if (expr.op == TokenKind::minus) {
      if (!operand.is_number()) wrong_types(expr, operand);
      expr.value = Value(-operand.number());
    } else {
      if (!operand.is_logical()) wrong_types(expr, operand);
      expr.value = Value(!operand.logical());
    }
    return expr.value;
  }

  [[noreturn]] void wrong_types(const Expr& expr, const Value& operand) const {
    fail(expr.position, std::string("'") + spelling(expr.op) + "' cannot take " + type_name(operand));
  }
  [[noreturn]] void wrong_types(const Expr& expr, const Value& left, const Value& right) const {
    fail(expr.position, std::string("'") + spelling(expr.op) + "' cannot take " +
                            type_name(left) + " and " + type_name(right));
  }

  Value& binary(Expr& expr) {
    if (expr.op == TokenKind::and_ || expr.op == TokenKind::or_) return logical(expr);
    // The left operand is taken before the right one is evaluated, which may
    // change the variable it came from (through a reference).
    Value& result = expr.value;
    const Value& left_now = evaluate(*expr.operands[0]);
    if (left_now.is_string()) {
      if (result.is_string()) {
        result.string().assign(left_now.string());
      } else {
        result = left_now;
      }
    } else {
      result = left_now;
    }
    const Value& right = evaluate(*expr.operands[1]);
    const Value& left = result;
    switch (expr.op) {
      case TokenKind::plus:
        if (left.is_number() && right.is_number()) {
          result = Value(left.number() + right.number());
        } else if (left.is_string() && right.is_string()) {
          if (left.string().size() + right.string().size() > max_string_length) {
            fail(expr.position, "'+' would make a string longer than 65535 bytes");
          }
          result.string() += right.string();
        } else {
          wrong_types(expr, left, right);
        }
        return result;
      case TokenKind::minus:
      case TokenKind::star:
      case TokenKind::slash:
      case TokenKind::percent: return arithmetic(expr, right);
      default: {
        const bool answer = compare(expr, left, right);
        result = Value(answer);
        return result;
      }
    }
  }

  Value& arithmetic(Expr& expr, const Value& right) {
    Value& left = expr.value;
    if (!left.is_number() || !right.is_number()) wrong_types(expr, left, right);
    const double a = left.number(), b = right.number();
    if ((expr.op == TokenKind::slash || expr.op == TokenKind::percent) && b == 0) {
      fail(expr.position, "division by zero");
    }
    switch (expr.op) {
      case TokenKind::minus: left = Value(a - b); break;
      case TokenKind::star: left = Value(a * b); break;
      case TokenKind::slash: left = Value(a / b); break;
      default: left = Value(std::fmod(a, b)); break;
    }
    return left;
  }

  // = compares strings as xBase does: the left one starts with the right
  // one. == is exact. Values of different types are only ever equal or
  // unequal to NIL.
  bool compare(const Expr& expr, const Value& left, const Value& right) const {
    const TokenKind op = expr.op;
    const bool equality = op == TokenKind::equal || op == TokenKind::exactly_equal ||
                          op == TokenKind::not_equal;
    if (left.is_nil() || right.is_nil()) {
      if (!equality) wrong_types(expr, left, right);
      const bool same = left.is_nil() && right.is_nil();
      return op == TokenKind::not_equal ? !same : same;
    }
    int order = 0;
    if (left.is_number() && right.is_number()) {
      order = left.number() < right.number() ? -1 : left.number() > right.number() ? 1 : 0;
    } else if (left.is_logical() && right.is_logical()) {
      order = int{left.logical()} - int{right.logical()};
    } else if (left.is_string() && right.is_string()) {
      const std::string& a = left.string();
      const std::string& b = right.string();
      if (op == TokenKind::equal || op == TokenKind::not_equal) {
        const bool starts = a.size() >= b.size() && a.compare(0, b.size(), b) == 0;
        return op == TokenKind::equal ? starts : !starts;
      }
      order = a.compare(b);
    } else {
      wrong_types(expr, left, right);
    }
    switch (op) {
      case TokenKind::equal:
      case TokenKind::exactly_equal: return order == 0;
      case TokenKind::not_equal: return order != 0;
      case TokenKind::less: return order < 0;
      case TokenKind::less_equal: return order <= 0;
      case TokenKind::greater: return order > 0;
      default: return order >= 0;
    }
  }

  // .AND. and .OR. evaluate their right operand only when it decides.
  Value& logical(Expr& expr) {
    const Value& left = evaluate(*expr.operands[0]);
    if (!left.is_logical()) wrong_types(expr, left);
    const bool decided = expr.op == TokenKind::and_ ? !left.logical() : left.logical();
    if (decided) {
      expr.value = Value(left.logical());
      return expr.value;
    }
    const Value& right = evaluate(*expr.operands[1]);
    if (!right.is_logical()) wrong_types(expr, right);
    expr.value = Value(right.logical());
    return expr.value;
  }

  Program& program_;
  Console& console_;
  RunLimits limits_;
  std::vector<Value> variables_;
  std::uint64_t steps_ = 0;
};

}  // namespace

void run(Program& program, Console& console, RunLimits limits) {
  Interpreter(program, console, limits).run();
}

}  // namespace textvid::script
