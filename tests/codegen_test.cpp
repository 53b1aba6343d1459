// Clipper source to output, end to end: each case is loaded (preprocessed,
// parsed, generated), linked with a few natives of this file, run on the
// VM, and what it printed compared. QOUT prints its arguments as `?`
// shows them, numbers without their leading blanks; an error that ends
// the run is printed after the output as `error: ` and its text.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "bytecode/code_builder.hpp"
#include "bytecode/dump.hpp"
#include "bytecode/module.hpp"
#include "codegen/generate.hpp"
#include "codegen/load.hpp"
#include "codegen/macro.hpp"
#include "compiler/compile_error.hpp"
#include "values/number.hpp"
#include "vm/errors.hpp"
#include "vm/hooks.hpp"
#include "vm/native.hpp"
#include "vm/run.hpp"

namespace textvid {
namespace {

struct Console final : vm::Host {
  std::string out;
};

Console& console(vm::Run& run) { return static_cast<Console&>(*run.host()); }

std::string text_of(const vm::Item& item) {
  switch (item.type()) {
    case vm::Type::nil: return "NIL";
    case vm::Type::number: {
      const std::string shown = values::display_number(
          {item.number(), item.width(), item.decimals()}, values::Settings{});
      return shown.substr(shown.find_first_not_of(' '));
    }
    case vm::Type::logical: return item.logical() ? ".T." : ".F.";
    case vm::Type::string:
    case vm::Type::memo: return std::string(item.text());
    case vm::Type::array: return "{...}";
    case vm::Type::block: return "{||...}";
    case vm::Type::object: return "Object";
    default: return "?";
  }
}

void print(vm::Run& run, vm::Args& args) {
  for (std::uint32_t i = 0; i < args.count(); ++i) {
    if (i > 0) console(run).out += ' ';
    console(run).out += text_of(args[i]);
  }
}
void qout(vm::Run& run, vm::Args& args) {
  console(run).out += '\n';
  print(run, args);
}
void qqout(vm::Run& run, vm::Args& args) { print(run, args); }

// ARRAY(d1, d2, ...): nested arrays of NILs.
vm::Item make_array(vm::Run& run, vm::Args& args, std::uint32_t dimension) {
  vm::Item array = run.make_array(static_cast<std::size_t>(args[dimension].number()));
  if (dimension + 1 < args.count() && array.is_array()) {
    for (std::uint32_t i = 0; i < array.array()->size; ++i) {
      array.array()->items[i] = make_array(run, args, dimension + 1);
    }
  }
  return array;
}
void array(vm::Run& run, vm::Args& args) { args.set_result(make_array(run, args, 0)); }

void eval(vm::Run& run, vm::Args& args) {
  std::vector<vm::Item> rest;
  for (std::uint32_t i = 1; i < args.count(); ++i) rest.push_back(args[i]);
  args.set_result(run.evaluate(args[0], rest));
}
void len(vm::Run&, vm::Args& args) {
  const vm::Item& a = args[0];
  args.set_result(vm::Item::integer(a.is_array()    ? static_cast<std::int32_t>(a.array()->size)
                                    : a.is_string() ? static_cast<std::int32_t>(a.text().size())
                                                    : 0));
}
// An object with instance variables: the runtime's Error class.
void new_object(vm::Run& run, vm::Args& args) {
  args.set_result(run.heap().make_object(vm::Run::error_class(), 13));
}
// "width,decimals" of a number, as the VM holds it.
void shape(vm::Run& run, vm::Args& args) {
  args.set_result(
      run.make_string(std::to_string(args[0].width()) + "," + std::to_string(args[0].decimals())));
}
void is_memvar(vm::Run& run, vm::Args& args) {
  args.set_result(vm::Item::logical(run.memvar(args[0].text()) != nullptr));
}
void errorblock(vm::Run& run, vm::Args& args) {
  args.set_result(run.error_block);
  if (args.count() > 0) run.error_block = args[0];
}
// A runtime error's description, for error blocks to show.
void describe_error(vm::Run&, vm::Args& args) {
  args.set_result(args[0].is_object() ? args[0].object()->variables()[0] : vm::Item());
}

constexpr std::array<vm::NativeEntry, 12> natives = {{
    {"VMEV", vm::eval_native},  // the runtime's EVAL: a block runs in the caller's loop
    {"ISMEMVAR", is_memvar},
    {"QOUT", qout},
    {"QQOUT", qqout},
    {"ARRAY", array},
    {"EVAL", eval},
    {"LEN", len},
    {"NEWOBJECT", new_object},
    {"SHAPE", shape},
    {"ERRORBLOCK", errorblock},
    {"ERRORTEXT", describe_error},
    {"AVERYLONGNAMEDNATIVE", qout},
}};

// Two fields, AMOUNT and NAME, in the first work area and in CUST (the
// second), where NAME reads differently. The current area
// is the one Areas selected.
class Fields final : public vm::FieldAccess {
 public:
  Result read(std::string_view alias, std::string_view field, vm::Heap& heap,
              vm::Item& value) override {
    const std::string_view area = alias.empty() ? current : alias;
    if (!area.empty() && area != "CUST") return Result::no_alias;
    if (field == "AMOUNT") {
      value = vm::Item::number(amount, 10, 0);
      return Result::done;
    }
    if (field == "NAME") {
      value = heap.make_string(area.empty() ? "here" : "cust");
      return Result::done;
    }
    return Result::no_field;
  }
  Result assign(std::string_view alias, std::string_view field, const vm::Item& value) override {
    const std::string_view area = alias.empty() ? current : alias;
    if (!area.empty() && area != "CUST") return Result::no_alias;
    if (field != "AMOUNT" || !value.is_number()) return Result::no_field;
    amount = value.number();
    return Result::done;
  }
  double amount = 40;
  std::string current;  // empty: the first area
};

// Area 1 (no alias) and area 2, CUST, selected by alias or number.
class Areas final : public vm::WorkAreas {
 public:
  explicit Areas(Fields& fields) : fields_(fields) {}
  bool select(const vm::Item& alias, std::uint32_t& previous) override {
    const bool cust =
        alias.is_string() ? alias.text() == "CUST" || alias.text() == "cust" : alias.number() == 2;
    if (!cust && !(alias.is_number() && alias.number() == 1)) return false;
    previous = fields_.current.empty() ? 1 : 2;
    fields_.current = cust ? "CUST" : "";
    return true;
  }
  void restore(std::uint32_t previous) override { fields_.current = previous == 2 ? "CUST" : ""; }

 private:
  Fields& fields_;
};

class Macros final : public vm::MacroCompiler {
 public:
  bool compile(std::string_view text, bytecode::Module& module, std::string& error) override {
    return codegen::compile_macro(text, module, error);
  }
};

// What running the files printed, the first being t.prg.
std::string run_files(const std::vector<codegen::Source>& sources, vm::Limits limits = {},
                      bool standard_header = false) {
  codegen::LoadOptions options;
  options.standard_header = standard_header;  // most cases call QOUT by name
  std::vector<bytecode::Module> modules;
  try {
    modules = codegen::load(sources, options);
  } catch (const compiler::CompileError& error) {
    return std::string("compile error: ") + error.what();
  }
  const bytecode::Program program = vm::link(std::move(modules), natives);
  Console host;
  Fields fields;
  Areas areas(fields);
  Macros macros;
  vm::Run run(program, natives, limits);
  run.set_host(&host);
  run.set_fields(&fields);
  run.set_work_areas(&areas);
  run.set_macro_compiler(&macros);
  try {
    run.execute();
  } catch (const vm::RunError& error) {
    host.out += std::string("\nerror: ") + error.what();
  }
  return host.out.starts_with('\n') ? host.out.substr(1) : host.out;
}

std::string run_source(const std::string& source, vm::Limits limits = {}) {
  return run_files({{"t.prg", source}}, limits);
}

struct Case {
  std::string source;
  std::string expected;
};

void expect_runs(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(run_source(c.source), c.expected) << c.source;
}

TEST(CodegenValues, LiteralsKeepTheShapeTheyAreWrittenWith) {
  expect_runs({
      {"QOUT(SHAPE(10), SHAPE(10.50), SHAPE(12345678901), SHAPE(-5), SHAPE(.5), SHAPE(40000))",
       "10,0 13,2 11,0 10,0 12,1 10,0"},
      {"QOUT(10.50, 1., 3.125, -2.5, 123456789012)", "10.50 1 3.125 -2.5 123456789012"},
      {"QOUT(\"ab\" + 'cd', [x y], .T., .F., NIL, {1, 2}, {|| 1})",
       "abcd x y .T. .F. NIL {...} {||...}"},
  });
}

TEST(CodegenOperators, ArithmeticComparisonAndLogic) {
  expect_runs({
      {"QOUT(1 + 2 * 3, (1 + 2) * 3, 7 % 3, 2 ** 3, 2 ^ 2, -(4), +4, 10 - 2 - 3)",
       "7 9 1 8.00 4.00 -4 4 5"},
      {"QOUT(\"abc\" = \"ab\", \"abc\" == \"ab\", \"ab\" == \"ab\", 1 != 2, 1 <> 1, 1 # 2)",
       ".T. .F. .T. .T. .F. .T."},
      {"QOUT(1 < 2, 2 <= 2, 3 > 4, 4 >= 5, \"b\" $ \"abc\", \"d\" $ \"abc\")",
       ".T. .T. .F. .F. .T. .F."},
      {"QOUT(.T. .AND. .F., .F. .OR. .T., !.T., .NOT. .F., !(1 > 2) .AND. 2 > 1)",
       ".F. .T. .F. .T. .T."},
      {"QOUT(IIF(1 > 2, \"yes\", \"no\"), IF(.T., 1, 2), (1, 2, 3))", "no 1 3"},
  });
}

// A whole number in i16 on an operator's right folds into the operator
// (ADD_INT ...): every left operand gives what the same number in a
// variable gives, errors and their substitutes included.
TEST(CodegenOperators, AWholeNumberOnTheRightFoldsIntoItsOperator) {
  const std::string operators[] = {"+", "-", "*", "%", "=", "<>", "<", "<=", ">", ">="};
  const std::string lefts[] = {
      "-7", "7",   "7.5",    "-6", "1.25", "9007199254740991", "100000000000000000",
      "0",  ".T.", "\"ab\"", "NIL"};
  for (const std::string& op : operators) {
    for (const std::string& left : lefts) {
      for (const std::string right : {"3", "-3", "0"}) {
        const std::string source = "LOCAL x := " + left + ", n := " + right +
                                   "\nERRORBLOCK({|e| ERRORTEXT(e)})\nQOUT(x " + op + " " + right +
                                   ")\nQOUT(x " + op + " n)\n";
        const std::string out = run_source(source);
        const std::size_t newline = out.find('\n');
        ASSERT_NE(newline, std::string::npos) << source << out;
        EXPECT_EQ(out.substr(0, newline), out.substr(newline + 1)) << source;
      }
    }
  }
  expect_runs({
      // The remainder keeps the dividend's sign, whole numbers or not.
      {"QOUT(-7 % 3, 7 % -3, 7.5 % 2, -6 % 3 == 0, 9007199254740991 % 10, 100000000000000000 % 7)",
       "-1 1 1.5 .T. 1 5"},
      {"QOUT(1.25 + 3, 1.5 * 3, 10 - 20, 7 < 8, 7 >= 8, 7 <> 7)", "4.25 4.5 -10 .T. .F. .F."},
      {"QOUT(\"ab\" * 2)", "error: t.prg:1:11: error: Argument error: *"},
      {"QOUT(5 % 0)", "error: t.prg:1:8: error: Zero divide: %"},
  });
  // Folded only where PUSH_INT would push the number.
  const codegen::Source files[] = {{"t.prg",
                                    "LOCAL x := 1\nx := x + 1\nx := x * 1.5\n"
                                    "x := x - 40000\nx := x < -2\n"}};
  const std::vector<bytecode::Module> modules = codegen::load(files, {});
  const std::string code = bytecode::dump(modules[0].functions[0], modules[0]);
  EXPECT_NE(code.find("ADD_INT 1\n"), std::string::npos) << code;
  EXPECT_NE(code.find("LT_INT -2\n"), std::string::npos) << code;
  EXPECT_EQ(code.find("MUL_INT"), std::string::npos) << code;
  EXPECT_EQ(code.find("SUB_INT"), std::string::npos) << code;
}

TEST(CodegenOperators, AndOrStopAtTheFirstOperandThatDecides) {
  EXPECT_EQ(run_source(R"(
QOUT(.F. .AND. Loud("and"), .T. .OR. Loud("or"), .T. .AND. Loud("yes"))
FUNCTION Loud(s)
  QQOUT(s + " ")
  RETURN .T.
)"),
            "yes \n.F. .T. .T.");
}

TEST(CodegenVariables, LocalsStaticsAndAssignmentAsAnExpression) {
  expect_runs({
      {R"(
STATIC s := 10
LOCAL a := 1, b
b := a + s
s++
QOUT(a, b, s, Count(), Count())
FUNCTION Count()
  STATIC n := 0
  n += 1
  RETURN n
)",
       "1 11 11 1 2"},
      {"a := b := 0\nQOUT(a, b)\nx := 5\ny := (x += 2) * 2\nQOUT(x, y)", "0 0\n7 14"},
      {"n := 1\nQOUT(n++, n, ++n, n--, --n)\nn++\n++n\nQOUT(n)", "1 2 3 3 1\n3"},
      {"LOCAL s := \"ab\", n := 10\ns += \"cd\"\nn -= 3\nn *= 2\nn /= 7\nn ^= 3\nQOUT(s, n)",
       "abcd 8.00"},
      {"LOCAL n := 17\nn %= 5\nQOUT(n, n += 1, n)", "2 3 3"},
      // The variable is read before the value, which may change it.
      {"LOCAL n := 1, b := {|| n := 100, 5}\nn += EVAL(b)\nQOUT(n)", "6"},
      {"LOCAL i, b := {|| i += 10, 1}\nFOR i := 1 TO 3 STEP EVAL(b)\nQQOUT(i)\nNEXT\nQOUT(i)",
       "11\n22"},
      {"STATIC a[2, 3]\nLOCAL b[2]\nQOUT(LEN(a), LEN(a[1]), LEN(b), b[1])", "2 3 2 NIL"},
  });
}

TEST(CodegenVariables, NoRoutineSeesAnothersLocal) {
  // X is the start procedure's LOCAL: Peek's X is an undeclared name,
  // looked up at run time, which finds none.
  EXPECT_EQ(run_source(R"(
LOCAL x := "start's"
QOUT(x)
Peek()
FUNCTION Peek()
  QOUT(x)
  RETURN NIL
)"),
            "start's\nerror: t.prg:6:8: error: Variable does not exist: X\n"
            "  called from t.prg:4:1 in T");
  EXPECT_EQ(run_source(R"(
FUNCTION Main()
  LOCAL v := 1
  Other()
  QOUT(v)
  RETURN NIL
FUNCTION Other()
  LOCAL v := 2
  v := 3
  RETURN NIL
)"),
            "1");
}

TEST(CodegenVariables, RecursionHasAFramePerCall) {
  EXPECT_EQ(run_source(R"(
QOUT(Fact(10), Fib(15))
FUNCTION Fact(n)
  RETURN IIF(n <= 1, 1, n * Fact(n - 1))
FUNCTION Fib(n)
  LOCAL a
  IF n < 2
    RETURN n
  ENDIF
  a := Fib(n - 1)
  RETURN a + Fib(n - 2)
)"),
            "3628800 610");
}

// A module's names are found by their significant part (ten letters, any
// case) however many it has: each stands once in its table.
TEST(CodegenMemvars, ManyNamesEachOnceByTheirSignificantPart) {
  std::string source;
  for (int i = 0; i < 300; ++i) {
    const std::string n = std::to_string(i);
    source +=
        "PRIVATE Name" + n + "\nNAME" + n + " := " + n + "\nname" + n + " := name" + n + " + 1\n";
  }
  source += "PRIVATE LongNameAbcXYZ := 5\nQOUT(LONGNAMEABCdef, Name0 + NAME299)\n";
  const codegen::Source files[] = {{"t.prg", source}};
  const std::vector<bytecode::Module> modules = codegen::load(files, {});
  EXPECT_EQ(modules[0].symbol_refs.size(), 301u);
  EXPECT_EQ(modules[0].function_refs.size(), 1u);  // QOUT
  EXPECT_EQ(run_source(source), "5 301");
}

// A copied module's builders index its own tables, not the original's.
TEST(CodegenMemvars, ACopiedModuleFindsItsOwnNames) {
  bytecode::Module original;
  bytecode::CodeBuilder(original, "A", 0, 0).symbol_ref("X");
  bytecode::Module copy = original;
  EXPECT_EQ(bytecode::CodeBuilder(copy, "B", 0, 0).symbol_ref("Y"), 1);
  EXPECT_EQ(bytecode::CodeBuilder(original, "A", 0, 0).symbol_ref("y"), 1);
  EXPECT_EQ(original.symbol_refs, (std::vector<std::string>{"X", "y"}));
  EXPECT_EQ(bytecode::CodeBuilder(original, "A", 0, 0).symbol_ref("x"), 0);
}

TEST(CodegenMemvars, PrivatesAreSeenByCalleesAndReleasedOnReturn) {
  expect_runs({
      {R"(
PROCEDURE Main
  PRIVATE p := "outer"
  Show()
  Inner()
  Show()
  RETURN
PROCEDURE Inner
  PRIVATE p := p + " hidden"
  Show()
  RETURN
PROCEDURE Show
  QOUT(p)
  RETURN
)",
       "outer\nouter hidden\nouter"},
      // An assignment to an undeclared name makes a PRIVATE of the routine.
      {R"(
PROCEDURE Main
  Setter()
  QOUT(x)
PROCEDURE Setter
  x := 5
  QOUT(x)
)",
       "5\nerror: t.prg:4:8: error: Variable does not exist: X"},
      {R"(
PROCEDURE Main
  Make()
  QOUT(g, h[2])
PROCEDURE Make
  MEMVAR g
  PUBLIC g, h[3]
  QOUT(g)
  g := "kept"
)",
       ".F.\nkept NIL"},
      {R"(
PROCEDURE Main
  Greet("a", "b", "c")
PROCEDURE Greet
  PARAMETERS one, two
  QOUT(one + two)
)",
       "ab"},
      {"PRIVATE a[2]\na[1] := 5\nQOUT(a[1], M->a[1])", "5 5"},
  });
}

TEST(CodegenCalls, ArgumentsReferencesAndLinkTimeNames) {
  expect_runs({
      {R"(
PROCEDURE Main
  STATIC s := "static"
  LOCAL n := 1, m := 2
  PRIVATE p := 5
  DO Bump WITH n, m + 0, p
  QOUT(n, m, p)
  Swap(@n, @m)
  QOUT(n, m)
  Swap(@p, @s)
  QOUT(p, s)
  Show(1, , 3)
  Show()
PROCEDURE Bump(v, w, q)
  v += 10
  w += 10
  q += 10
FUNCTION Swap(a, b)
  LOCAL t := a
  a := b
  b := t
  RETURN NIL
FUNCTION Show(a, b, c)
  QOUT(a, b, c)
  RETURN NIL
)",
       "11 2 15\n2 11\nstatic 15\n1 NIL 3\nNIL NIL NIL"},
      {"QOUT(\"before\")\nNope(1)\nQOUT(\"after\")",
       "before\nerror: t.prg:2:1: error: Undefined function: NOPE"},
      // Only ten characters of a name count.
      {"AVeryLongNameDOnlyTenCount(\"ten\")", "ten"},
      {R"(
STATIC FUNCTION Local()
  RETURN "own"
)",
       ""},
  });
}

TEST(CodegenCalls, StaticFunctionsAreSeenInTheirFileOnly) {
  EXPECT_EQ(run_files({{"t.prg", "QOUT(Which(), Shared())"},
                       {"other.prg", R"(
FUNCTION Shared()
  RETURN Which()
STATIC FUNCTION Which()
  RETURN "other's"
)"},
                       {"third.prg", "FUNCTION Which()\nRETURN \"public\""}}),
            "public other's");
}

TEST(CodegenArrays, ElementsAssignedOnceEvaluated) {
  expect_runs({
      {R"(
LOCAL a := {1, {2, 3}, "x"}
QOUT(a[2, 1], a[2][2], a[3], LEN(a))
a[1] := 5
a[2, 2] += 10
a[1]++
QOUT(a[1], a[2, 2], (a[1] := 9), a[1] *= 2, a[1]++, a[1], --a[1])
)",
       "2 3 x 3\n6 13 9 18 18 19 18"},
      // The array and the index are evaluated once.
      {R"(
LOCAL a := {10, 20}
a[Next()] += 1
QOUT(a[1], a[2])
FUNCTION Next()
  QOUT("next")
  RETURN 2
)",
       "next\n10 21"},
      {"LOCAL a := {1}\nQOUT(a[2])", "error: t.prg:2:8: error: Bound error: array access"},
  });
}

TEST(CodegenArrays, AnIndexThatDropsItsArrayReadsTheHeldCopy) {
  // Drop() frees the only variable's array while the element is read:
  // the stack holds it (run under AddressSanitizer).
  EXPECT_EQ(run_source(R"(
STATIC a
a := {"x", "y"}
QOUT(a[Drop()], a)
a := {{"p", "q"}}
a[1][Drop()] := "set"
QOUT(a)
FUNCTION Drop()
  a := NIL
  RETURN 2
)"),
            "y NIL\nNIL");
}

TEST(CodegenArrays, AVeryDeepChainIsFreedWithoutRecursion) {
  // Freed when its variable lets go, and when the run ends holding it.
  EXPECT_EQ(run_source(R"(
STATIC kept
LOCAL a, i
FOR i := 1 TO 200000
  a := {a}
NEXT
QOUT(LEN(a), LEN(a[1]))
kept := a
a := NIL
QOUT("kept")
kept := NIL
QOUT("freed")
FOR i := 1 TO 200000
  kept := {kept}
NEXT
)"),
            "1 1\nkept\nfreed");
}

TEST(CodegenObjects, InstanceVariablesAssignedAndSent) {
  expect_runs({
      {R"(
LOCAL o := NEWOBJECT()
o:description := "first"
o:subcode := 1
o:subcode += 5
o:subcode++
QOUT(o:description, o:subcode, o:subcode++, ++o:subcode, (o:gencode := 3) * 2)
)",
       "first 7 7 9 6"},
      {"LOCAL o := NEWOBJECT()\no:nothing()",
       "error: t.prg:2:2: error: No exported method: NOTHING"},
  });
}

TEST(CodegenBlocks, DetachedLocalsOutliveTheirFrame) {
  expect_runs({
      {R"(
FUNCTION Main()
  LOCAL b := Make(10), c := Counter()
  QOUT(EVAL(b, 1), EVAL(b, 2))
  EVAL(c[1])
  EVAL(c[1])
  QOUT(EVAL(c[2]))
  RETURN NIL
FUNCTION Make(n)
  LOCAL total := n
  RETURN {|x| total += x}
FUNCTION Counter()
  LOCAL n := 0
  RETURN {{|| ++n}, {|| n}}
)",
       "11 13\n2"},
      // A block in a block takes the outer block's parameter and the
      // routine's LOCAL, which it sees change.
      {R"(
LOCAL k := 100
LOCAL add := {|x| {|y| x + y + k}}
QOUT(EVAL(EVAL(add, 1), 2))
k := 200
QOUT(EVAL(EVAL(add, 1), 2), EVAL({|a, b| a * b}, 6, 7), EVAL({||}))
)",
       "103\n203 42 NIL"},
      // Each call has its own variables; a parameter passed by reference
      // is captured as its value.
      {R"(
FUNCTION Main()
  LOCAL v := 1, blocks := {Keep(1), Keep(2)}, r
  r := Keep(@v)
  v := 50
  QOUT(EVAL(blocks[1]), EVAL(blocks[2]), EVAL(r))
  RETURN NIL
FUNCTION Keep(n)
  RETURN {|| n}
)",
       "1 2 1"},
      {"LOCAL a := {1, 2}\nLOCAL b := {|i| a[i] += 10}\nEVAL(b, 2)\nQOUT(a[2])", "12"},
  });
}

// The runtime's EVAL runs a block as a routine call runs, in the calling
// loop: values, nesting, the stack around it, arguments by value, BREAK
// and errors come out as through a nested loop (the fixture's EVAL).
TEST(CodegenBlocks, EvalRunsTheBlockInTheCallersLoop) {
  const std::string sources[] = {
      "QOUT(EVAL({|a, b| a * 10 + b}, 4, 2), EVAL({|x| EVAL({|y| y * 2}, x) + 1}, 5))",
      "QOUT(1 + EVAL({|| 2}) * 3, EVAL({|a| a}), EVAL({|a, b, c| c}, 1, 2, 3, 4))",
      "LOCAL x := 1\nEVAL({|v| v := 5}, @x)\nQOUT(x)",
      "LOCAL r\nBEGIN SEQUENCE\n  QOUT(1 + EVAL({|| BREAK(7)}))\nRECOVER USING r\n  QOUT(r)\nEND\n"
      "QOUT(\"after\")",
      "QOUT(EVAL(5))",
      "QOUT(\"x\", EVAL({|| 1 + \"a\"}))",
      "LOCAL b := {|n| IIF(n == 0, 0, n + EVAL(b, n - 1))}\nQOUT(EVAL(b, 50))",
  };
  for (const std::string& source : sources) {
    std::string in_loop = source;
    for (std::size_t at = 0; (at = in_loop.find("EVAL(", at)) != std::string::npos; at += 5) {
      in_loop.replace(at, 5, "VMEV(");
    }
    const std::string nested = run_source(source);
    EXPECT_EQ(run_source(in_loop), nested) << in_loop;
    EXPECT_EQ(nested.find("compile error"), std::string::npos) << nested;
  }
  // A block that evaluates itself nests no C++ frames: the call depth
  // stops it.
  vm::Limits limits;
  limits.max_call_depth = 50;
  EXPECT_TRUE(run_source("PUBLIC b\nb := {|| VMEV(b)}\nVMEV(b)", limits)
                  .starts_with("error: t.prg:2:10: error: calls nested deeper than 50\n"));
}

TEST(CodegenStatements, IfCaseAndLoops) {
  expect_runs({
      {R"(
LOCAL i
FOR i := 1 TO 4
  IF i == 1
    QQOUT("one ")
  ELSEIF i == 2
    QQOUT("two ")
  ELSE
    QQOUT("many ")
  ENDIF
  DO CASE
  CASE i < 2
    QQOUT("small ")
  CASE i < 4
    QQOUT("mid ")
  OTHERWISE
    QQOUT("big ")
  ENDCASE
NEXT
)",
       "one small two mid many mid many big "},
      {R"(
LOCAL n := 0
DO WHILE .T.
  n++
  IF n % 2 == 0
    LOOP
  ENDIF
  IF n > 7
    EXIT
  ENDIF
  QQOUT(n)
ENDDO
QOUT(n)
)",
       "1357\n9"},
      // The limit is evaluated at every pass; the counter ends past it.
      {R"(
LOCAL i, lim := 3
FOR i := 1 TO lim
  QQOUT(i)
  lim := 5
NEXT
QOUT(i)
FOR i := 10 TO 1 STEP -4
  QQOUT(i, "")
NEXT
FOR i := 1 TO 0
  QOUT("never")
NEXT
QOUT(i)
FOR i := 1 TO 10
  IF i == 3
    EXIT
  ENDIF
NEXT
QOUT(i)
)",
       "12345\n610 6 2 \n1\n3"},
      {"LOCAL i\nFOR i := 1 TO \"x\"\nNEXT", "error: t.prg:2:1: error: Argument error: FOR"},
      // Any variable counts: a memvar, a field.
      {"FIELD amount\nPRIVATE p\nFOR p := 1 TO 2\nNEXT\nFOR amount := 1 TO 3\nNEXT\n"
       "QOUT(p, amount)",
       "3 4"},
      {"QOUT(\"a\")\nQUIT\nQOUT(\"b\")", "a"},
      {"", ""},
      {"// nothing but a comment\n", ""},
  });
}

TEST(CodegenSequences, BreakCrossesCallsToRecover) {
  expect_runs({
      {R"(
PROCEDURE Main
  LOCAL r
  BEGIN SEQUENCE
    Deep(3)
    QOUT("not here")
  RECOVER USING r
    QOUT("recovered", r, ISMEMVAR("mine"))
  END
  QOUT("after")
PROCEDURE Deep(n)
  PRIVATE mine := n
  IF n == 0
    QOUT(ISMEMVAR("mine"))
    BREAK "bottom"
  ENDIF
  Deep(n - 1)
)",
       ".T.\nrecovered bottom .F.\nafter"},
      {R"(
BEGIN SEQUENCE
  QOUT("in")
  BREAK
  QOUT("not")
END SEQUENCE
QOUT("out")
BEGIN SEQUENCE
  QOUT("clean")
RECOVER
  QOUT("not")
END
)",
       "in\nout\nclean"},
      {R"(
ERRORBLOCK({|e| BREAK(e)})
BEGIN SEQUENCE
  QOUT(undefined)
RECOVER USING e
  QOUT("caught", ERRORTEXT(e))
END
)",
       "caught Variable does not exist"},
      // An error block that BREAKs takes a runtime error to RECOVER.
      {R"(
LOCAL e
ERRORBLOCK({|x| Breaker(x)})
BEGIN SEQUENCE
  e := 1 + "a"
RECOVER USING e
  QOUT("caught", ERRORTEXT(e))
END
FUNCTION Breaker(x)
  BREAK x
  RETURN NIL
)",
       "caught Argument error"},
      // A BREAK that crossed calls leaves no sequence behind it: the last
      // one, with none open, ends the run.
      {R"(
PROCEDURE Main
  BEGIN SEQUENCE
    Deeper()
  RECOVER
    QOUT("first")
  END
  BEGIN SEQUENCE
    BREAK
  RECOVER
    QOUT("second")
  END
  Deeper()
  QOUT("not reached")
PROCEDURE Deeper
  BREAK
)",
       "first\nsecond"},
  });
}

TEST(CodegenSequences, ExitAndLoopLeaveTheSequencesInsideTheLoop) {
  // Left open, the loop's sequence would take the last BREAK back into
  // the loop.
  expect_runs({
      {R"(
LOCAL i
FOR i := 1 TO 3
  QQOUT(i)
  BEGIN SEQUENCE
    BEGIN SEQUENCE
      IF i == 2
        EXIT
      ENDIF
    END
  END
NEXT
QOUT("out")
BREAK
QOUT("never")
)",
       "12\nout"},
      {R"(
LOCAL i := 0
DO WHILE i < 3
  i++
  BEGIN SEQUENCE
    LOOP
  END
ENDDO
QOUT(i)
BREAK
QOUT("never")
)",
       "3"},
      {R"(
QOUT(F())
BREAK
QOUT("never")
FUNCTION F()
  BEGIN SEQUENCE
    RETURN "returned"
  END
  RETURN "not"
)",
       "returned"},
  });
}

TEST(CodegenMacros, TextCompiledAtRunTime) {
  expect_runs({
      {R"(
STATIC shared := "2 + 2"
PROCEDURE Main
  STATIC kept := "1 + 2"
  LOCAL c := "1 + 1", fn := "Hello", part := "greet"
  PRIVATE name := "greeting", greeting := "hello"
  QOUT(&name, &c, &("2 * 3"), &part.ing, &kept, &shared)
  &fn()
  DO &fn
  DO ("Hello")
  QOUT(EVAL(&("{|x| x * 2}"), 21), &("greeting := 'set'"), greeting)
PROCEDURE Hello
  QOUT("hi")
)",
       "hello 2 6 hello 3 4\nhi\nhi\nhi\n42 set set"},
      // A macro sees the memvars of the moment, not LOCALs.
      {R"(
FUNCTION Main()
  LOCAL v := "local"
  PRIVATE w := "private"
  QOUT(&("w"), &("v"))
  RETURN NIL
)",
       "error: macro:1:1: error: Variable does not exist: V\n"
       "  called from t.prg:5:16 in MAIN"},
      {"QOUT(&(\"1 +\"))",
       "error: t.prg:1:6: error: Syntax error: column 4: expected an expression, found end of "
       "line: 1 +"},
      // Only one expression: statements cannot ride along.
      {"QOUT(&(\"1; QOUT('injected')\"))",
       "error: t.prg:1:6: error: Syntax error: not one expression: 1; QOUT('injected')"},
  });
}

TEST(CodegenMacros, LongTextsAreRefused) {
  const std::string text = '"' + std::string(codegen::max_macro_text - 1, 'x') + '"';
  bytecode::Module module;
  std::string error;
  EXPECT_FALSE(codegen::compile_macro(text, module, error));
  EXPECT_EQ(error, "a macro's text is longer than 4096 bytes");
  const std::string fits = '"' + std::string(codegen::max_macro_text - 2, 'x') + '"';
  EXPECT_TRUE(codegen::compile_macro(fits, module, error)) << error;
  ASSERT_FALSE(module.functions.empty());
  EXPECT_FALSE(codegen::compile_macro("1\n+ 2", module, error));
  EXPECT_EQ(error, "a macro's text is one line");
}

TEST(CodegenFields, ThroughTheHostsFieldAccess) {
  expect_runs({
      {R"(
FIELD amount
QOUT(amount, cust->name, name, FIELD->amount)
amount := amount + 2
amount += 1
QOUT(amount)
)",
       "40 cust here 40\n43"},
      {"QOUT(nowhere->name)", "error: t.prg:1:15: error: Alias does not exist: NOWHERE"},
  });
}

TEST(CodegenErrors, RunTimeErrorsPointAtTheirSource) {
  expect_runs({
      {R"(
PROCEDURE Main
  LOCAL a := 1
  QOUT("x")
  Twice(a)
PROCEDURE Twice(n)
  n := n * 2 + "s"
)",
       "x\nerror: t.prg:7:14: error: Argument error: +\n  called from t.prg:5:3 in MAIN"},
      {"LOCAL b := {|x| x / 0 + 1}\nEVAL(b, \"q\")",
       "error: t.prg:1:19: error: Argument error: /\n  called from t.prg:2:1 in T"},
  });
}

TEST(CodegenMacros, VariablesNamedAtRunTimeAreAssigned) {
  expect_runs({
      // The memvar the text names, however the text is given; LOCALs and
      // STATICs are never reached.
      {R"(
STATIC s := 1
PROCEDURE Main
  LOCAL n := "x", l := 1, ln := "l", sn := "s"
  PRIVATE x := 0, pre := "x"
  &n := 1
  QOUT(x)
  &n. := 2
  &("x") := x + 1
  &pre := x * 2
  QOUT(x, &n := 7, x)
  &ln := 2
  &sn := 3
  QOUT(l, M->l, s, M->s)
)",
       "1\n6 7 7\n1 2 1 3"},
      // Compound forms read and assign the one variable, the text
      // evaluated once.
      {R"(
PROCEDURE Main
  LOCAL names := {"x"}, i := 0
  PRIVATE x := 10
  &(names[++i]) += 5
  QOUT(x, i)
  QOUT(&(names[1])++, x, ++&(names[1]), x)
  &(names[1]) -= 1
  --&(names[1])
  QOUT(x, i)
)",
       "15 1\n15 16 17 17\n15 1"},
      // A field first, unless M-> or FIELD-> says which.
      {R"(
PROCEDURE Main
  LOCAL n := "amount"
  &n := 5
  QOUT(amount, ISMEMVAR("amount"))
  M->&n := 6
  _FIELD->&n := _FIELD->&n + 1
  QOUT(FIELD->amount, M->amount, M->&n, FIELD->&(n))
)",
       "5 .F.\n6 6 6 6"},
      // A name no memvar has yet: a PRIVATE of the routine that assigns
      // it, gone when that routine returns; one the caller made is
      // assigned, not hidden.
      {R"(
PROCEDURE Main
  PRIVATE kept := 0
  Make("made")
  QOUT(ISMEMVAR("made"))
  Make("kept")
  QOUT(kept)
PROCEDURE Make(n)
  &n := 5
  QOUT(&n)
)",
       "5\n.F.\n5\n5"},
      // Text that is no name is an error where the macro stands.
      {"LOCAL n := \"a+b\"\n&n := 1",
       "error: t.prg:2:1: error: Syntax error: not a variable's name: a+b"},
      {"LOCAL n := 1\nQOUT(2)\n  &n += 1", "2\nerror: t.prg:3:3: error: Argument error: &"},
      {"LOCAL n := \"nothing\"\nQOUT(M->&n)",
       "error: t.prg:2:6: error: Variable does not exist: NOTHING"},
      {"LOCAL n := \"nothing\"\n_FIELD->&n := 1",
       "error: t.prg:2:1: error: Variable does not exist: NOTHING"},
  });
}

TEST(CodegenMacros, PrivateAndPublicOfANameGivenAtRunTime) {
  expect_runs({
      {R"(
PROCEDURE Main
  LOCAL n := "p", g := "g"
  PRIVATE p := "outer"
  Hide(n)
  QOUT(p)
  PUBLIC &g
  QOUT(M->g)
  PUBLIC &g. := "set"
  QOUT(M->g)
PROCEDURE Hide(n)
  LOCAL m := "q"
  PRIVATE &n := "inner", &m
  QOUT(p, q)
)",
       "inner NIL\nouter\n.F.\nset"},
      {"LOCAL n := \"1x\"\nPRIVATE &n",
       "error: t.prg:2:9: error: Syntax error: not a variable's name: 1x"},
  });
}

TEST(CodegenMacros, RoutinesCalledByANameGivenAtRunTime) {
  expect_runs({
      {R"(
PROCEDURE Main
  LOCAL f := "Twice", q := "  qout "
  QOUT(&f(21), &f.(1) + 1)
  &q("native", 1)
  DO &f WITH 4
  DO (f) WITH 5
FUNCTION Twice(n)
  QOUT("twice", n)
  RETURN n * 2
)",
       "twice 21\ntwice 1\n42 3\nnative 1\ntwice 4\ntwice 5"},
      {"LOCAL f := \"Nowhere\"\nQOUT(1)\n&f(1, 2)",
       "1\nerror: t.prg:3:1: error: Undefined function: Nowhere"},
      {"LOCAL f := \"QOUT(1)\"\n&f()",
       "error: t.prg:2:1: error: Syntax error: not a routine's name: QOUT(1)"},
  });
}

TEST(CodegenAreas, ExpressionsInAnotherWorkArea) {
  expect_runs({
      {R"(
PROCEDURE Main
  LOCAL a := "CUST", n := "name"
  QOUT(name, cust->(name), name)
  QOUT((a)->name, (2)->name, &a->name, cust->&n, &a->&n, name)
  QOUT(cust->(EVAL({|| name + "!"})), (1)->(name))
  (a)->amount := 5
  cust->&("amount") += 1
  QOUT(amount)
)",
       "here cust here\ncust cust cust cust cust here\ncust! here\n6"},
      {"QOUT(name)\nQOUT(nowhere->(name))",
       "here\nerror: t.prg:2:6: error: Alias does not exist: NOWHERE"},
      {"LOCAL n := 3\nQOUT((n)->name)", "error: t.prg:2:11: error: Alias does not exist"},
      // A BREAK out of the expression, here from the error block, leaves
      // the area selected before it, through calls.
      {R"(
PROCEDURE Main
  ERRORBLOCK({|e| BREAK(e)})
  BEGIN SEQUENCE
    QOUT(cust->(Deeper()))
  RECOVER
    QOUT("recovered in", name)
  END
  ERRORBLOCK(NIL)
  QOUT(cust->(nofield), name)
FUNCTION Deeper
  RETURN cust->(name + nofield)
)",
       "recovered in here\nerror: t.prg:10:15: error: Variable does not exist: NOFIELD"},
      // An error block's substitute lets the expression finish in its
      // area.
      {R"(
ERRORBLOCK({|e| "sub"})
QOUT(cust->(nofield + name), name)
)",
       "subcust here"},
  });
}

TEST(CodegenBounds, DeepExpressionsCompileAndRun) {
  // As deep as the front end lets a chain of operators be.
  std::string sum = "1";
  for (int i = 0; i < 900; ++i) sum += " + 1";
  EXPECT_EQ(run_source("QOUT(" + sum + ")"), "901");
  // Blocks in blocks, each taking the outermost routine's LOCAL.
  std::string nested = "n";
  for (int i = 0; i < 60; ++i) nested = "EVAL({|| " + nested + "})";
  EXPECT_EQ(run_source("LOCAL n := 7\nQOUT(" + nested + ")"), "7");
}

TEST(CodegenBounds, EmptyLoopsCountSteps) {
  vm::Limits limits;
  limits.max_steps = 1000;
  EXPECT_EQ(run_source("DO WHILE .T.\nENDDO", limits),
            "error: t.prg:1:1: error: step limit of 1000 statements reached");
  EXPECT_EQ(run_source("LOCAL i\nFOR i := 1 TO 2 STEP 0\nNEXT", limits),
            "error: t.prg:2:1: error: step limit of 1000 statements reached");
}

TEST(CodegenBounds, CountsTheBytecodeCannotHold) {
  std::string names = "p0";
  std::string dimensions = "1";
  for (int i = 1; i < 256; ++i) {
    names += ", p" + std::to_string(i);
    dimensions += ", 1";
  }
  EXPECT_EQ(run_source("PROCEDURE Main\nPARAMETERS " + names),
            "compile error: t.prg:2:" + std::to_string(12 + names.rfind("p255")) +
                ": error: more than 255 PARAMETERS");
  EXPECT_EQ(run_source("LOCAL a[" + dimensions + "]"),
            "compile error: t.prg:1:7: error: more than 255 dimensions");
  // One fewer of each is taken.
  EXPECT_EQ(run_source("PROCEDURE Main\nPARAMETERS " + names.substr(0, names.rfind(',')) +
                       "\nQOUT(p254)"),
            "NIL");
}

TEST(CodegenPipeline, StandardCommandsRunAndErrorsPointAtTheUsersText) {
  EXPECT_EQ(run_files({{"t.prg", R"(
LOCAL a, b
STORE 5 TO a, b
? a, b
?? " more"
DO Twice WITH a
? a
?   1 + "x"
PROCEDURE Twice(n)
  n *= 2
)"}},
                      {}, true),
            "5 5 more\n10\nerror: t.prg:8:7: error: Argument error: +");
}

TEST(CodegenBounds, MoreCodeblocksThanARoutineHoldsIsAnError) {
  std::string source = "PROCEDURE Main\n";
  for (int i = 0; i < 65537; ++i) source += "b := {||}\n";
  EXPECT_EQ(run_source(source), "compile error: t.prg:1:11: error: more than 65536 codeblocks");
}

TEST(CodegenBounds, PipelineErrorsArePositioned) {
  expect_runs({
      {"QOUT(1\n",
       "compile error: t.prg:1:7: error: expected ')' after the arguments, found "
       "end of line"},
      {"#define TWO 2\nQOUT(TWO * 2)", "4"},
      {"QOUT(1)\n#include \"missing.ch\"",
       "compile error: t.prg:2:1: error: #include file \"missing.ch\" not found (looked in: ., "
       "standard headers)"},
  });
}

}  // namespace
}  // namespace textvid
