// The script language as a script writer meets it: what programs print,
// and the error, at its position, for every misuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/module.hpp"
#include "platform/machine.hpp"
#include "script/interpreter.hpp"
#include "script/load.hpp"
#include "script/runtime_functions.hpp"

#include "line_console.hpp"

namespace textvid::script {
namespace {

struct Case {
  std::string source;
  std::string expected;
};

class Language : public ::testing::Test {
 public:
  Language() {
    module::start_on(machine.pc());
    module::register_functions(names);
    register_runtime_functions(names);
  }
  // The lines the script prints, one string joined by newlines.
  std::string output(const std::string& source, RunLimits limits = {}) {
    const Program program = load("t.prg", source, Encoding::utf8, names);
    LineConsole console;
    run(program, console, limits);
    std::string text;
    for (const std::string& line : console.lines) text += (text.empty() ? "" : "\n") + line;
    return text;
  }
  // The error the script stops with, as the command prints it.
  std::string error(const std::string& source, RunLimits limits = {}) {
    try {
      output(source, limits);
    } catch (const ScriptError& e) {
      return e.what();
    }
    return "no error";
  }
  void expect_outputs(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(output(c.source), c.expected) << c.source;
  }
  void expect_errors(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(error(c.source), c.expected) << c.source;
  }

  platform::Machine machine;
  binding::NameTable names;
};

TEST_F(Language, FunctionsAndProcedures) {
  expect_outputs({
      // Called before their definition, recursively, from each other.
      {"? Fact(10), Twice(4)\n"
       "FUNCTION Fact(n)\n  IF n <= 1\n    RETURN 1\n  ENDIF\nRETURN n * Fact(n - 1)\n"
       "FUNCTION Twice(n)\nRETURN Fact(1) * n * 2\n",
       "3628800 8"},
      // Fewer arguments than parameters: the rest NIL; missing ones too.
      {"? Types(1), Types(), Types(, 2)\nFUNCTION Types(a, b)\nRETURN VALTYPE(a) + VALTYPE(b)\n",
       "NU UU UN"},
      // A PROCEDURE returns NIL; falling off a FUNCTION's end too, whatever
      // an earlier call returned.
      {"? One(), Nothing(), One(), Quiet()\nPROCEDURE Nothing()\nRETURN\nFUNCTION Quiet()\n  x := "
       "1\n"
       "FUNCTION One()\nRETURN 1\n",
       "1 NIL 1 NIL"},
      // Each call's locals and missing arguments start NIL, whatever the
      // last call left in them.
      {"? Keep(5), Keep(), Keep(\"s\"), Keep()\nFUNCTION Keep(a)\n  LOCAL b\n  b := IIF(b == NIL, "
       "0, 99)\n"
       "RETURN VALTYPE(a) + STR(b, 1)\n",
       "N0 U0 C0 U0"},
      // By reference, as the module's functions take it; through two calls.
      {"a := 1\nb := \"x\"\nOuter(@a, @b)\n? a, b\n"
       "PROCEDURE Outer(p, q)\n  Inner(@p)\n  q := q + \"y\"\nRETURN\n"
       "PROCEDURE Inner(r)\n  r := r + 41\nRETURN\n",
       "42 xy"},
      // By value: the caller's variable keeps its value.
      {"a := 1\nChange(a)\n? a\nPROCEDURE Change(a)\n  a := 2\nRETURN\n", "1"},
      // A user function as a statement; RETURN leaves loops.
      {"Count()\n? n\nPROCEDURE Count()\n  FOR i := 1 TO 10\n    n := i\n"
       "    IF i == 3\n      RETURN\n    ENDIF\n  NEXT\nRETURN\n",
       "3"},
      // RETURN ends the main program; QUIT from inside a function ends the run.
      {"? 1\nRETURN\n? 2\n", "1"},
      {"Stop()\n? \"never\"\nPROCEDURE Stop()\n  ? \"stopping\"\n  QUIT\nRETURN\n", "stopping"},
      // Names are case-insensitive.
      {"? twice(2)\nFUNCTION TWICE(N)\nRETURN n * 2\n", "4"},
  });
}

TEST_F(Language, LocalsAndTheMainProgramsVariables) {
  expect_outputs({
      // A LOCAL hides the main program's variable of the same name; a name
      // a function neither declares nor takes is the main program's.
      {"x := \"main\"\ny := \"main\"\nTouch()\n? x, y\n"
       "PROCEDURE Touch()\n  LOCAL x := \"local\"\n  y := x\nRETURN\n",
       "main local"},
      // Each call has its own locals, NIL at first.
      {"? Depth(3)\nFUNCTION Depth(n)\n  LOCAL mine, other := n\n"
       "  IF n > 0\n    mine := Depth(n - 1)\n  ENDIF\nRETURN STR(other, 1) + IIF(mine == NIL, "
       "\"\", mine)\n",
       "3210"},
      // The main program's LOCALs are its variables, seen by functions.
      {"LOCAL total := 5, unset\n? Peek(), unset\nFUNCTION Peek()\nRETURN total\n", "5 NIL"},
      // FOR over a local.
      {"? Sum(4)\nFUNCTION Sum(n)\n  LOCAL s := 0, i\n  FOR i := 1 TO n\n    s := s + i\n  "
       "NEXT\nRETURN s\n",
       "10"},
  });
}

TEST_F(Language, CaseAndIif) {
  expect_outputs({
      {"FOR n := 1 TO 4\n  DO CASE\n  CASE n == 1\n    ? \"one\"\n  CASE n < 4\n    ? \"few\"\n"
       "  OTHERWISE\n    ? \"many\"\n  ENDCASE\nNEXT\n",
       "one\nfew\nfew\nmany"},
      {"DO CASE\nCASE .F.\n  ? 1\nENDCASE\n? \"none taken\"\n", "none taken"},
      {"DO CASE\nENDCASE\n? \"empty\"\n", "empty"},
      // Only the chosen branch is evaluated.
      {"? IIF(.T., \"yes\", 1 / 0), IIF(.F., 1 / 0, 2)\n", "yes 2"},
      {"? IIF(1 < 2, {1}, \"x\")\n", "{...}"},
  });
}

TEST_F(Language, Arrays) {
  expect_outputs({
      {"a := {1, \"two\", {3, {4}}}\n? a, LEN(a), a[2], a[3][1], a[3][2][1], VALTYPE(a)\n",
       "{...} 3 two 3 4 A"},
      // Shared by assignment and by passing: one array.
      {"a := {1, 2}\nb := a\nb[1] := \"x\"\nSet(a)\n? a[1], a[2], a == b, a == {\"x\", 9}\n"
       "PROCEDURE Set(arr)\n  arr[2] := 9\nRETURN\n",
       "x 9 .T. .F."},
      {"a := ARRAY(3)\n? LEN(a), a[3]\nm := ARRAY(2, 3)\nm[2][3] := 7\n? LEN(m[1]), m[2][3], "
       "m[1][3]\n",
       "3 NIL\n3 7 NIL"},
      {"a := {}\n? AADD(a, 5), AADD(a, 6), LEN(a)\nASIZE(a, 4)\n? LEN(a), a[4]\nASIZE(a, 1)\n? "
       "LEN(a), a[1]\n",
       "5 6 2\n4 NIL\n1 5"},
      {"a := {1, 2, 3, 4}\nADEL(a, 2)\n? a[1], a[2], a[3], a[4], LEN(a)\n"
       "AINS(a, 1)\n? a[1], a[2], a[3], a[4], LEN(a)\n",
       "1 3 4 NIL 4\nNIL 1 3 4 4"},
      {"a := {\"Bello\", \"Rex\", 7, .T.}\n? ASCAN(a, \"Re\"), ASCAN(a, 7), ASCAN(a, \"x\"), "
       "ASCAN(a, \"Bello\", 2)\n",
       "2 3 0 0"},
      {"a := ARRAY(5)\nAFILL(a, 0)\nAFILL(a, 1, 2, 2)\n? a[1], a[2], a[3], a[4], a[5]\n",
       "0 1 1 0 0"},
      // Elements are assigned like variables: strings copied, arrays shared.
      {"s := \"ab\"\na := {s}\na[1] := a[1] + \"c\"\n? s, a[1], EMPTY({}), EMPTY(a)\n",
       "ab abc .T. .F."},
      // An array holding itself is fine, and freed at the end of the run.
      {"a := {1}\nAADD(a, a)\n? a[2][2][1]\n", "1"},
      // A fresh array indexed at once.
      {"? Make()[2]\nFUNCTION Make()\nRETURN {\"a\", \"b\"}\n", "b"},
  });
}

TEST_F(Language, RuntimeFunctions) {
  expect_outputs({
      {"? UPPER(\"Rex 4y\"), LOWER(\"REX 4Y\"), LEFT(\"Bello\", 2), RIGHT(\"Bello\", 3), "
       "LEFT(\"ab\", 9), RIGHT(\"ab\", -1)",
       "REX 4Y rex 4y Be llo ab "},
      {"? \"[\" + LTRIM(\"  a  \") + \"]\", \"[\" + RTRIM(\"  a  \") + \"]\", \"[\" + TRIM(\" a "
       "\") + \"]\", \"[\" + ALLTRIM(\"  a  \") + \"]\"",
       "[a  ] [  a] [ a] [a]"},
      {"? PADL(\"7\", 3, \"0\"), PADR(\"ab\", 4) + \"|\", PADC(\"ab\", 7, \"*\"), PADL(42, 5), "
       "PADR(\"abcdef\", 3)",
       "007 ab  | **ab***    42 abc"},
      {"? AT(\"lo\", \"hello\"), AT(\"x\", \"hello\"), AT(\"\", \"hello\")", "4 0 0"},
      {"? STRTRAN(\"a-b-c\", \"-\"), STRTRAN(\"a-b-c\", \"-\", \"+\"), STRTRAN(\"a-b-c-d\", \"-\", "
       "\"+\", 2), STRTRAN(\"a-b-c-d\", \"-\", \"+\", 1, 2)",
       "abc a+b+c a-b+c+d a+b+c-d"},
      {"? VAL(\"42\"), VAL(\"  -3.5kg\"), VAL(\"x1\"), VAL(\"\"), VAL(\".5\"), VAL(\"+7\")",
       "42 -3.5 0 0 0.5 7"},
      {"? EMPTY(NIL), EMPTY(0), EMPTY(1), EMPTY(\"  \"), EMPTY(\" x\"), EMPTY(.F.), EMPTY(.T.)",
       ".T. .T. .F. .T. .F. .T. .F."},
      {"? VALTYPE(1), VALTYPE(\"\"), VALTYPE(.T.), VALTYPE(NIL), VALTYPE({})", "N C L U A"},
      {"? ABS(-2.5), ABS(3), MIN(2, -1), MAX(2, -1)", "2.5 3 -1 2"},
      // A number literal reuses an argument slot that last held a string
      // or an array.
      {"? VALTYPE(UPPER(\"ab\")), INT(7.9), LEN(ARRAY(2)), MAX(3, 1)", "C 7 2 3"},
      {"? ROUND(2.456, 2), ROUND(-2.5, 0), ROUND(1250, -2), ROUND(2.5, 0), ROUND(7, -3)",
       "2.46 -3 1300 3 0"},
      {"? LEN(TIME()), SUBSTR(TIME(), 3, 1), SECONDS() >= 0 .AND. SECONDS() < 86400", "8 : .T."},
      // Sizes and counts from huge numbers are clamped or refused, never cast.
      {"big := VAL(\"1\" + REPLICATE(\"0\", 300))\n"
       "? LEN(STR(1, big)), STR(1.5, 5, big), LEN(SPACE(-big)), SUBSTR(\"abc\", big), "
       "SUBSTR(\"abc\", -big, big)",
       "64 ***** 0  abc"},
  });
}

// x := x + e grows x in place only where nothing in e can change x; the
// left operand is always x as it was before e ran.
TEST_F(Language, AddingToAVariable) {
  expect_outputs({
      {"s := \"ab\"\nFOR i := 1 TO 3\n  s := s + s\nNEXT\n? s\n", "abababababababab"},
      {"n := 3\nn := n + n\nn := n + 0.5\n? n\n", "6.5"},
      {"s := \"a\"\ns := s + Change()\n? s\nFUNCTION Change()\n  s := \"zzz\"\nRETURN \"b\"\n",
       "ab"},
      {"s := \"a\"\ns := s + Swap(@s)\n? s\nFUNCTION Swap(t)\n  t := \"zzz\"\nRETURN \"b\"\n",
       "ab"},
      {"LOCAL t := \"x\"\nt := t + UPPER(t)\n? t\n", "xX"},
  });
  EXPECT_EQ(error("s := \"a\"\ns := s + 1\n"),
            "t.prg:2:8: error: '+' cannot take string and number");
  EXPECT_EQ(error("s := NIL\ns := s + 1\n"), "t.prg:2:8: error: '+' cannot take NIL and number");
}

// Every misuse stops the script with one line at its position.
TEST_F(Language, ErrorsAndTheirPositions) {
  expect_errors({
      // Loops and blocks.
      {"FOR i := 1 TO 3\n  i := \"x\"\nNEXT\n",
       "t.prg:1:1: error: FOR variable is no longer a number"},
      {"FOR i := 1 TO 3\nNEXT j\n", "t.prg:2:6: error: NEXT j does not close FOR i"},
      {"FOR i := 1 TO 2 STEP \"x\"\nNEXT\n", "t.prg:1:22: error: FOR step is string, not a number"},
      {"IF .T.\nELSE\nELSE\nENDIF\n", "t.prg:3:1: error: ELSE after ELSE"},
      {"IF .T.\nELSE\nELSEIF .F.\nENDIF\n", "t.prg:3:1: error: ELSEIF after ELSE"},
      {"DO CASE\nOTHERWISE\nCASE .T.\nENDCASE\n", "t.prg:3:1: error: CASE after OTHERWISE"},
      {"DO CASE\n? 1\nENDCASE\n",
       "t.prg:2:1: error: expected CASE, OTHERWISE or ENDCASE, found '?'"},
      {"DO CASE\nCASE .T.\n", "t.prg:1:1: error: DO CASE without ENDCASE"},
      {"CASE .T.\n", "t.prg:1:1: error: CASE without DO CASE"},
      {"ENDCASE\n", "t.prg:1:1: error: ENDCASE without DO CASE"},
      {"DO CASE\nCASE 1\nENDCASE\n", "t.prg:2:6: error: condition is number, not logical"},
      // Functions, locals and calls.
      {"x := 1\nLOCAL y\n", "t.prg:2:1: error: LOCAL must come before the other statements"},
      {"? F(1, 2)\nFUNCTION F(a)\nRETURN a\n", "t.prg:1:3: error: F takes 1 arguments, not 2"},
      {"? G()\n", "t.prg:1:3: error: unknown function G"},
      {"FUNCTION Substr(a)\nRETURN a\n",
       "t.prg:1:10: error: Substr is already a function of the runtime"},
      {"PROCEDURE BOX()\nRETURN\n", "t.prg:1:11: error: BOX is already a function of the runtime"},
      {"FUNCTION F()\nRETURN 1\nFUNCTION f()\nRETURN 2\n", "t.prg:3:10: error: f is defined twice"},
      {"PROCEDURE P()\nRETURN 1\n", "t.prg:2:8: error: PROCEDURE P returns no value"},
      {"RETURN 5\n", "t.prg:1:8: error: the main program returns no value"},
      {"FUNCTION F(a, A)\nRETURN a\n", "t.prg:1:15: error: A is declared twice"},
      {"IF .T.\nFUNCTION F()\nRETURN 1\n", "t.prg:1:1: error: IF without ENDIF"},
      {"? IIF(.T., 1)\n", "t.prg:1:3: error: IIF takes a condition and two values"},
      {"? IIF(1, 2, 3)\n", "t.prg:1:7: error: IIF condition is number, not logical"},
      {"x := IIF(.T., @y, 1)\n",
       "t.prg:1:15: error: '@' passes a variable by reference only to a function"},
      // Arrays.
      {"a := {1, 2, 3}\n? a[4]\n",
       "t.prg:2:4: error: index 4 is out of range for an array of 3 elements"},
      {"a := {1, 2, 3}\n? a[0.5]\n",
       "t.prg:2:4: error: index 0.5 is out of range for an array of 3 elements"},
      {"a := {}\na[-1] := 5\n",
       "t.prg:2:2: error: index -1 is out of range for an array of 0 elements"},
      {"x := 5\n? x[1]\n", "t.prg:2:4: error: only an array can be indexed, not number"},
      {"a[1] := 2\n", "t.prg:1:2: error: only an array can be indexed, not NIL"},
      {"a := {1}\n? a[\"1\"]\n", "t.prg:2:5: error: array index is string, not a number"},
      {"a := {1}\n? a + 1\n", "t.prg:2:5: error: '+' cannot take array and number"},
      {"? {1} < {2}\n", "t.prg:1:7: error: '<' cannot take array and array"},
      {"F(1) := 2\n", "t.prg:1:1: error: only a variable or an array element can be assigned"},
      {"x := {1, 2\n", "t.prg:1:11: error: expected '}' or ',', found end of line"},
      {"? ARRAY(70000)\n",
       "t.prg:1:3: error: ARRAY would make an array longer than 65535 elements"},
      {"a := ARRAY(65535)\nAADD(a, 1)\n",
       "t.prg:2:1: error: AADD would make an array longer than 65535 elements"},
      {"? ASIZE({}, 65536)\n",
       "t.prg:1:3: error: ASIZE would make an array longer than 65535 elements"},
      {"? ADEL({1, 2}, 3)\n",
       "t.prg:1:3: error: ADEL: index 3 is out of range for an array of 2 elements"},
      {"? AINS({}, 1)\n",
       "t.prg:1:3: error: AINS: index 1 is out of range for an array of 0 elements"},
      {"? AADD(1, 2)\n", "t.prg:1:3: error: AADD needs an array"},
      {"? ASCAN(\"a\", 1)\n", "t.prg:1:3: error: ASCAN needs an array"},
      {"? LEN(1)\n", "t.prg:1:3: error: LEN needs a string or an array"},
      // Numbers stay finite; sizes and counts are checked.
      {"x := 1\nDO WHILE .T.\n  x := x * -2\nENDDO\n",
       "t.prg:3:10: error: '*' gives a number beyond the largest"},
      {"? 1" + std::string(400, '0') + "\n", "t.prg:1:3: error: number too large"},
      {"big := VAL(\"1\" + REPLICATE(\"0\", 308))\nFOR i := 0 TO big STEP big\nNEXT\n",
       "t.prg:2:1: error: FOR variable passes the largest number"},
      {"big := VAL(\"1\" + REPLICATE(\"0\", 308))\n? big + big\n",
       "t.prg:2:7: error: '+' gives a number beyond the largest"},
      {"big := VAL(\"1\" + REPLICATE(\"0\", 308))\nx := {big}\n? x[1] * 10\n",
       "t.prg:3:8: error: '*' gives a number beyond the largest"},
      {"big := VAL(\"1\" + REPLICATE(\"0\", 308))\ns := big\ns := s + big\n",
       "t.prg:3:8: error: '+' gives a number beyond the largest"},
      {"? 10 / 0\n", "t.prg:1:6: error: division by zero"},
      {"? 10 % 0\n", "t.prg:1:6: error: division by zero"},
      {"? VAL(\"1\" + REPLICATE(\"0\", 400))\n",
       "t.prg:1:3: error: VAL gives a number beyond the largest"},
      {"? ROUND(1, 400)\n", "t.prg:1:3: error: ROUND needs decimals from -300 to 300"},
      {"? PADL(\"x\", 70000)\n", "t.prg:1:3: error: PADL needs a count of at most 65535"},
      {"? PADL(.T., 3)\n", "t.prg:1:3: error: PADL needs a string or a number"},
      // Strings.
      {"s := SPACE(65535)\ns := s + \"x\"\n",
       "t.prg:2:8: error: '+' would make a string longer than 65535 bytes"},
      {"? STRTRAN(REPLICATE(\"a\", 40000), \"a\", \"bb\")\n",
       "t.prg:1:3: error: STRTRAN would make a string longer than 65535 bytes"},
      {"x := \"" + std::string(65536, 'a') + "\"\n",
       "t.prg:1:6: error: string longer than 65535 bytes"},
      {"? LEFT(5, 1)\n", "t.prg:1:3: error: LEFT needs a string"},
      {"? UPPER(1)\n", "t.prg:1:3: error: UPPER needs a string"},
      {"? MIN(1, \"2\")\n", "t.prg:1:3: error: MIN needs a number"},
      {"? INKEY(\"x\")\n", "t.prg:1:3: error: INKEY needs a number of seconds"},
      {"s := REPLICATE(\"x\", 65535)\n? s, s, s, s, s\n",
       "t.prg:2:1: error: '?' line longer than 262144 bytes"},
  });
}

// An error inside a function keeps its first line and adds the calls it
// was reached through, innermost first; a runaway recursion stops at the
// documented depth with the innermost calls, a count, and the outermost.
TEST_F(Language, ErrorsInsideFunctionsShowTheirCalls) {
  EXPECT_EQ(error("? 1\nx := Outer()\nFUNCTION Outer()\nRETURN 2 + Inner(0)\n"
                  "FUNCTION Inner(n)\nRETURN 1 / n\n"),
            "t.prg:6:10: error: division by zero\n"
            "  called from t.prg:4:12 in Outer\n"
            "  called from t.prg:2:6 in main program");
  std::string runaway = "t.prg:3:8: error: calls nested deeper than 1000\n";
  for (int i = 1; i < ScriptError::max_callers; ++i) runaway += "  called from t.prg:3:8 in F\n";
  runaway += "  ... and 980 more calls\n  called from t.prg:1:1 in main program";
  EXPECT_EQ(error("F(1)\nFUNCTION F(n)\nRETURN F(n + 1) + 1\n"), runaway);
}

// A call's arguments keep their values while a later argument runs calls
// of its own, however many wait so: 40 levels of 255 arguments each (a
// string literal, a variable, string literals and computed numbers, then
// the call that recurses) wait at once, and each level counts the text
// its literal kept, after the levels below it have run.
TEST_F(Language, ArgumentsWaitingOnNestedCallsKeepTheirValues) {
  std::string arguments = "\"" + std::string(40, 'a') + "\", n";
  for (int i = 0; i < 126; ++i) arguments += ", \"f\", n + 0";
  EXPECT_EQ(output("total := 0\nF(40)\n? total\n"
                   "FUNCTION F(n)\n  IF n > 0\n    total := LEN(LEFT(" +
                   arguments + ", F(n - 1))) + total\n  ENDIF\nRETURN 0\n"),
            "820");
}

// Every call level may nest its expressions as deep as the parser allows;
// the C++ stack still never runs out: the calls stop first, with the error
// at the call (how deep depends on the build's frame sizes).
TEST_F(Language, DeepExpressionsInRecursionStopBeforeTheStackRunsOut) {
  std::string source = "? F(1)\nFUNCTION F(n)\nRETURN F(n + 1)";
  for (int i = 0; i < 990; ++i) source += " + 1";
  const std::string message = error(source + "\n");
  EXPECT_EQ(message.rfind("t.prg:3:8: error: calls nested deeper than ", 0), 0u) << message;
}

// The parser reads no further than its first error: the nesting error
// comes before the bad byte later on the same line is ever scanned.
TEST_F(Language, LoadingStopsAtTheFirstError) {
  const std::string source = "x := " + std::string(300, '(') + "1" + std::string(300, ')') +
                             " \x01" + std::string(1'000'000, 'y') + "\n";
  EXPECT_EQ(error(source), "t.prg:1:72: error: nested too deeply");
}

TEST_F(Language, TheMemoryBudgetCountsStringsArraysAndVariables) {
  const RunLimits small{.max_steps = {}, .max_memory = 8 << 20};
  const Case cases[] = {
      {"a := {}\nDO WHILE .T.\n  AADD(a, SPACE(60000))\nENDDO\n",
       "t.prg:3:11: error: out of memory: the run keeps more than its budget of 8 MiB"},
      {"a := {}\nDO WHILE .T.\n  a := {a, SPACE(60000)}\nENDDO\n",
       "t.prg:3:12: error: out of memory: the run keeps more than its budget of 8 MiB"},
      {"a := ARRAY(1000)\nFOR i := 1 TO 1000\n  a[i] := ARRAY(1000)\nNEXT\n",
       "t.prg:3:11: error: out of memory: the run keeps more than its budget of 8 MiB"},
      // Arrays that hold themselves are freed only when the run ends.
      {"FOR i := 1 TO 1000\n  b := {SPACE(60000)}\n  AADD(b, b)\nNEXT\n",
       "t.prg:2:9: error: out of memory: the run keeps more than its budget of 8 MiB"},
  };
  for (const Case& c : cases) EXPECT_EQ(error(c.source, small), c.expected) << c.source;
  // What is let go of is not counted: a thousand big strings, one at a time.
  EXPECT_EQ(
      output("FOR i := 1 TO 1000\n  s := SPACE(60000)\n  a := {s, s}\nNEXT\n? LEN(a[2])\n", small),
      "60000");
}

}  // namespace
}  // namespace textvid::script
