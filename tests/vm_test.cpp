// The VM's semantics: operators per type, numbers' width and decimals,
// strings, arrays, codeblocks, memvars, sequences, the error block and
// macros; and the bytecode's builder, dump and linker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bytecode/code_builder.hpp"
#include "bytecode/dump.hpp"
#include "vm_fixture.hpp"

namespace textvid::vm::testing {
namespace {

// left, right (each one instruction), the operator, what R becomes or the
// error's message.
struct OperatorCase {
  const char* left;
  const char* right;
  const char* op;
  const char* expected;
};

const OperatorCase operator_cases[] = {
    // Numbers: the result's width and decimals by the documented rules.
    {"PUSH_INT 1", "PUSH_INT 2", "ADD", "N 3 10,0"},
    {"PUSH_NUM 1.5 4 1", "PUSH_NUM 1.25 5 2", "ADD", "N 2.75 13,2"},
    {"PUSH_NUM 1.5 4 1", "PUSH_NUM 1.25 5 2", "SUB", "N 0.25 13,2"},
    {"PUSH_NUM 1.5 4 1", "PUSH_NUM 1.25 5 2", "MUL", "N 1.875 14,3"},
    {"PUSH_INT 10", "PUSH_INT 4", "DIV", "N 2.50 13,2"},
    {"PUSH_INT 7", "PUSH_INT 3", "MOD", "N 1 10,0"},
    {"PUSH_INT 2", "PUSH_INT 10", "POW", "N 1024.00 13,2"},
    {"PUSH_NUM 12345678901 11 0", "PUSH_INT 1", "ADD", "N 12345678902 12,0"},
    {"PUSH_INT 1", "PUSH_INT 0", "DIV", "Zero divide: /"},
    {"PUSH_INT 1", "PUSH_INT 0", "MOD", "Zero divide: %"},
    {"PUSH_NUM 1e300 10 0", "PUSH_NUM 1e300 10 0", "MUL", "Numeric overflow: *"},
    {"PUSH_INT 1", "PUSH_STR a", "ADD", "Argument error: +"},
    {"PUSH_TRUE", "PUSH_INT 1", "MUL", "Argument error: *"},
    // Strings: + joins, - moves the left's trailing blanks to the end.
    {"PUSH_STR ab", "PUSH_STR cd", "ADD", "C abcd"},
    {"PUSH_STR ab  ", "PUSH_STR cd", "SUB", "C abcd  "},
    {"PUSH_STR a", "PUSH_INT 1", "SUB", "Argument error: -"},
    // Dates.
    {"PUSH_INT 10", "PUSH_INT 5", "DATE_ADD", "D 15"},
    {"PUSH_INT 10", "PUSH_INT 3", "DATE_SUB", "D 7"},
    {"PUSH_INT 10", "PUSH_INT 3", "DATE_DIFF", "N 7 10,0"},
    // Comparisons: numbers, strings (SET EXACT off), logicals, NIL.
    {"PUSH_INT 1", "PUSH_INT 2", "LT", "L .T."},
    {"PUSH_INT 2", "PUSH_INT 2", "GE", "L .T."},
    {"PUSH_INT 1", "PUSH_INT 2", "NE", "L .T."},
    {"PUSH_STR abc", "PUSH_STR ab", "EQ", "L .T."},
    {"PUSH_STR ab", "PUSH_STR abc", "EQ", "L .F."},
    {"PUSH_STR abc", "PUSH_STR", "EQ", "L .T."},
    {"PUSH_STR abc", "PUSH_STR ab", "EXACT_EQ", "L .F."},
    {"PUSH_STR abc", "PUSH_STR ab", "NE", "L .F."},
    {"PUSH_STR a", "PUSH_STR b", "LT", "L .T."},
    {"PUSH_STR b", "PUSH_STR abc", "CONTAINS", "L .T."},
    {"PUSH_STR", "PUSH_STR abc", "CONTAINS", "L .F."},
    {"PUSH_FALSE", "PUSH_TRUE", "LT", "L .T."},
    {"PUSH_TRUE", "PUSH_TRUE", "EQ", "L .T."},
    {"PUSH_NIL", "PUSH_NIL", "EQ", "L .T."},
    {"PUSH_NIL", "PUSH_INT 0", "EQ", "L .F."},
    {"PUSH_NIL", "PUSH_INT 0", "LT", "Argument error: <"},
    {"PUSH_INT 1", "PUSH_STR 1", "EQ", "Argument error: ="},
    {"PUSH_INT 1", "PUSH_STR 1", "CONTAINS", "Argument error: $"},
};

// Dates come from the DATE native; the pseudo ops below use it.
std::string operator_program(const OperatorCase& c) {
  std::string op = c.op;
  std::string left = c.left, right = c.right;
  if (op == "DATE_ADD" || op == "DATE_SUB") {
    left += "\nCALL DATE 1";
    op = op == "DATE_ADD" ? "ADD" : "SUB";
  } else if (op == "DATE_DIFF") {
    left += "\nCALL DATE 1";
    right += "\nCALL DATE 1";
    op = "SUB";
  }
  return "FUNCTION MAIN 0 0\nPUBLIC R\n" + left + "\n" + right + "\n" + op + "\nPOP_MEMVAR R\n";
}

TEST(VmOperators, EachTypeByTheTable) {
  for (const OperatorCase& c : operator_cases) {
    const Outcome outcome = run_text(operator_program(c));
    const std::string got = outcome.error.empty() ? outcome.r : outcome.error;
    const std::string expected = c.expected;
    if (expected.find(':') != std::string::npos) {
      EXPECT_NE(got.find(": error: " + expected), std::string::npos)
          << c.left << " " << c.op << " " << c.right << " gave " << got;
    } else {
      EXPECT_EQ(got, expected) << c.left << " " << c.op << " " << c.right;
    }
  }
}

TEST(VmOperators, SetExactComparesWholeStrings) {
  const char* program = R"(
FUNCTION MAIN 0 0
PUBLIC R
PUSH_STR abc
PUSH_STR ab
EQ
PUSH_STR ab  
PUSH_STR ab
EQ
ARRAY_NEW 2
POP_MEMVAR R
PUSH_MEMVAR R
PUSH_INT 1
ARRAY_GET
PUSH_MEMVAR R
PUSH_INT 2
ARRAY_GET
CALL OUT 2
)";
  EXPECT_EQ(run_text(program).out, (std::vector<std::string>{"L .T.", "L .T."}));
  const Outcome exact = run_text(program, {}, [](vm::Run& run) { run.exact = true; });
  EXPECT_EQ(exact.out, (std::vector<std::string>{"L .F.", "L .T."}));
}

TEST(VmOperators, DivisionTakesSetDecimals) {
  const Outcome outcome = run_text(
      "FUNCTION MAIN 0 0\nPUBLIC R\nPUSH_INT 1\nPUSH_INT 3\nDIV\n"
      "POP_MEMVAR R\n",
      {}, [](vm::Run& run) { run.decimals = 4; });
  EXPECT_EQ(outcome.r, "N 0.3333 15,4");
}

TEST(VmOperators, AndOrShortCircuit) {
  // .F. .AND. Boom() never calls Boom, an undefined function.
  const Outcome outcome = run_text(R"(
FUNCTION MAIN 0 0
PUBLIC R
PUSH_FALSE
AND_JUMP skip
CALL BOOM 0
skip:
PUSH_TRUE
OR_JUMP skip2
CALL BOOM 0
skip2:
ARRAY_NEW 2
POP_MEMVAR R
)");
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.r, "A 2");
}

TEST(VmControl, ForTestsItsLimitAndStepEachPass) {
  // FOR i := 1 TO 10 STEP 3, then FOR i := 3 TO 1 STEP -1, the limit and
  // step pushed anew on each pass as the code generator emits them.
  const Outcome outcome = run_text(R"(
FUNCTION MAIN 0 1
PUSH_INT 1
POP_LOCAL 0
up:
PUSH_LOCAL 0
PUSH_INT 10
PUSH_INT 3
FOR_TEST down_start
PUSH_LOCAL 0
CALL OUT 1
POP
PUSH_INT 3
ADD_LOCAL 0
JUMP up
down_start:
PUSH_INT 3
POP_LOCAL 0
down:
PUSH_LOCAL 0
PUSH_INT 1
PUSH_INT -1
FOR_TEST done
PUSH_LOCAL 0
CALL OUT 1
POP
PUSH_INT -1
ADD_LOCAL 0
JUMP down
done:
)");
  EXPECT_EQ(outcome.out, (std::vector<std::string>{"N 1 10,0", "N 4 10,0", "N 7 10,0", "N 10 10,0",
                                                   "N 3 10,0", "N 2 10,0", "N 1 10,0"}));
}

TEST(VmStrings, AppendsMoveTheBytesLogarithmicallyOften) {
  std::vector<bytecode::Module> modules{Assembler("test.prg").assemble(R"(
FUNCTION MAIN 0 2
PUSH_STR
POP_LOCAL 0
PUSH_INT 0
POP_LOCAL 1
loop:
PUSH_LOCAL 1
PUSH_INT 20000
LT
JUMP_FALSE done
PUSH_STR x
ADD_LOCAL 0
PUSH_LOCAL 0
CALL STRPTR 1
POP
PUSH_INT 1
ADD_LOCAL 1
JUMP loop
done:
PUBLIC R
PUSH_LOCAL 0
POP_MEMVAR R
)")};
  const bytecode::Program program = link(std::move(modules), test_natives);
  TestHost host;
  vm::Run run(program, test_natives);
  run.set_host(&host);
  run.execute();
  EXPECT_EQ(describe(*run.memvar("R")), "C " + std::string(20000, 'x'));
  EXPECT_LT(host.string_moves, 20);
  EXPECT_GT(host.string_moves, 5);
}

TEST(VmStrings, LentBytesAreTheVariablesOwnAfterACopy) {
  // b := a shares the bytes; UPPER1(@b) writes b's own copy, a stays.
  const Outcome outcome = run_text(R"(
FUNCTION MAIN 0 2
PUSH_STR abc
POP_LOCAL 0
PUSH_LOCAL 0
POP_LOCAL 1
PUSH_LOCAL_REF 1
CALL UPPER1 1
POP
PUSH_LOCAL 0
PUSH_LOCAL 1
CALL OUT 2
)");
  EXPECT_EQ(outcome.out, (std::vector<std::string>{"C abc", "C Abc"}));
}

TEST(VmArrays, AreSharedAndHeldWhileIndexed) {
  // b := a; b[1] := 9 changes a. Then a[Drop()], where Drop() sets a to
  // NIL: the element still comes from the array a held.
  const Outcome outcome = run_text(R"(
FUNCTION MAIN 0 2
PUBLIC A
PUSH_INT 1
PUSH_STR kept
ARRAY_NEW 2
POP_LOCAL 0
PUSH_LOCAL 0
POP_LOCAL 1
PUSH_LOCAL 1
PUSH_INT 1
PUSH_INT 9
ARRAY_SET
PUSH_LOCAL 0
PUSH_INT 1
ARRAY_GET
CALL OUT 1
POP
PUSH_LOCAL 0
POP_MEMVAR A
PUSH_NIL
POP_LOCAL 0
PUSH_NIL
POP_LOCAL 1
PUSH_MEMVAR A
CALL DROP 0
ARRAY_GET
CALL OUT 1
FUNCTION DROP 0 0
PUSH_NIL
POP_MEMVAR A
PUSH_INT 2
RETURN
)");
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.out, (std::vector<std::string>{"N 9 10,0", "C kept"}));
}

TEST(VmArrays, IndexOutOfRangeIsABoundError) {
  const Outcome outcome = run_text(R"(
FUNCTION MAIN 0 0
LINE 4 9
PUSH_INT 1
ARRAY_NEW 1
PUSH_INT 2
ARRAY_GET
)");
  EXPECT_EQ(outcome.error, "test.prg:4:9: error: Bound error: array access");
}

TEST(VmBlocks, CaptureLocalsThatOutliveTheirFrame) {
  // Maker's n lives on in the block; two evaluations add to the same n.
  const Outcome outcome = run_text(R"(
FUNCTION MAIN 0 1
PUBLIC R
CALL MAKER 0
POP_LOCAL 0
PUSH_LOCAL 0
PUSH_INT 1
CALL EVAL 2
POP
PUSH_LOCAL 0
PUSH_INT 2
CALL EVAL 2
POP_MEMVAR R
FUNCTION MAKER 0 1
PUSH_INT 10
POP_LOCAL 0
BLOCK 1 0 L0
PUSH_CELL 0
PUSH_LOCAL 0
ADD
DUP
POP_CELL 0
RETURN
END
PUSH_LOCAL 0
PUSH_INT 100
ADD
POP_LOCAL 0
RETURN
)");
  EXPECT_EQ(outcome.error, "");
  // The maker's own change after making the block is seen too: 110 + 1 + 2.
  EXPECT_EQ(outcome.r, "N 113 10,0");
}

TEST(VmReferences, ArgumentsByReferenceAssignTheCallersVariables) {
  // F(@local, @memvar, @static, @a[2]) assigns each of its parameters
  // (the element's by appending to it).
  const Outcome outcome = run_text(R"(
STATICS 1
FUNCTION MAIN 0 2
PUBLIC M
PUSH_INT 1
PUSH_STR x
ARRAY_NEW 2
POP_LOCAL 1
PUSH_LOCAL_REF 0
PUSH_MEMVAR_REF M
PUSH_STATIC_REF 0
PUSH_LOCAL 1
PUSH_INT 2
ARRAY_REF
CALL F 4
POP
PUSH_LOCAL 0
PUSH_MEMVAR M
PUSH_STATIC 0
PUSH_LOCAL 1
PUSH_INT 2
ARRAY_GET
CALL OUT 4
FUNCTION F 4 0
PUSH_STR l
POP_LOCAL 0
PUSH_STR m
POP_LOCAL 1
PUSH_STR s
POP_LOCAL 2
PUSH_STR e
ADD_LOCAL 3
)");
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.out, (std::vector<std::string>{"C l", "C m", "C s", "C xe"}));
}

TEST(VmMemvars, PrivateIsSeenByCalleesAndGoesOnReturn) {
  const Outcome outcome = run_text(R"(
FUNCTION MAIN 0 0
PUBLIC R
PUBLIC X
PUSH_INT 1
POP_MEMVAR X
CALL SETTER 0
POP
PUSH_MEMVAR X
CALL OUT 1
FUNCTION SETTER 0 0
PRIVATE X
PUSH_INT 5
POP_MEMVAR X
CALL READER 0
RETURN
FUNCTION READER 0 0
PUSH_MEMVAR X
POP_MEMVAR R
)");
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.r, "N 5 10,0");  // the callee saw SETTER's PRIVATE
  EXPECT_EQ(outcome.out, (std::vector<std::string>{"N 1 10,0"}));  // the PUBLIC again
}

TEST(VmMemvars, PublicStartsFalseAndOutlivesItsDeclarer) {
  const Outcome outcome = run_text(R"(
FUNCTION MAIN 0 0
CALL DECLARE 0
POP
PUSH_MEMVAR R
CALL OUT 1
FUNCTION DECLARE 0 0
PUBLIC R
)");
  EXPECT_EQ(outcome.out, (std::vector<std::string>{"L .F."}));
}

TEST(VmMemvars, UndeclaredAssignMakesAPrivateOfTheRoutine) {
  const Outcome outcome = run_text(R"(
FUNCTION MAIN 0 0
PUBLIC R
CALL F 0
POP
PUSH_STR Y
CALL VISIBLE 1
CALL OUT 1
FUNCTION F 0 0
PUSH_INT 7
POP_VAR Y
PUSH_VAR Y
POP_MEMVAR R
)");
  EXPECT_EQ(outcome.r, "N 7 10,0");
  EXPECT_EQ(outcome.out, (std::vector<std::string>{"L .F."}));
}

TEST(VmRun, NativesSeeTheRoutinesThatCalledThem) {
  const Outcome outcome = run_text(R"(
FUNCTION MAIN 0 0
LINE 2 1
PUSH_INT 1
PUSH_INT 2
PUSH_INT 3
CALL F 3
POP
FUNCTION F 1 0
LINE 7 5
PUSH_INT 0
CALL WHO 1
PUSH_INT 1
CALL WHO 1
PUSH_INT 2
CALL WHO 1
CALL OUT 3
)");
  EXPECT_EQ(outcome.out, (std::vector<std::string>{"C F 7 3", "C MAIN 2 0", "U"}));
}

TEST(VmMemvars, ParametersMakePrivatesOfTheArguments) {
  const Outcome outcome = run_text(R"(
FUNCTION MAIN 0 0
PUSH_INT 4
PUSH_STR b
CALL F 2
POP
FUNCTION F 0 0
PARAMETER P 1
PARAMETER Q 2
PUSH_MEMVAR P
PUSH_MEMVAR Q
CALL OUT 2
)");
  EXPECT_EQ(outcome.out, (std::vector<std::string>{"N 4 10,0", "C b"}));
}

TEST(VmMemvars, AnUndeclaredReadIsAPositionedErrorWithItsCalls) {
  const Outcome outcome = run_text(R"(
FUNCTION MAIN 0 0
LINE 2 1
CALL F 0
FUNCTION F 0 0
LINE 7 3
PUSH_VAR Q
)");
  EXPECT_EQ(outcome.error,
            "test.prg:7:3: error: Variable does not exist: Q\n"
            "  called from test.prg:2:1 in MAIN");
}

TEST(VmSequences, BreakUnwindsFramesAndPrivatesToRecover) {
  const Outcome outcome = run_text(R"(
FUNCTION MAIN 0 0
PUBLIC R
SEQ_BEGIN recover
CALL F 0
POP
PUSH_STR not reached
CALL OUT 1
SEQ_END done
recover:
POP_MEMVAR R
PUSH_STR X
CALL VISIBLE 1
CALL OUT 1
done:
FUNCTION F 0 0
PRIVATE X
CALL G 0
FUNCTION G 0 0
PUSH_STR up
BREAK
)");
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.r, "C up");
  EXPECT_EQ(outcome.out, (std::vector<std::string>{"L .F."}));
}

// The error block: a substitute for the failed operation, and what the
// Error object says.
TEST(VmErrors, TheErrorBlockSubstitutesAndSeesTheErrorObject) {
  const Outcome outcome = run_text(R"(
FUNCTION MAIN 0 0
PUBLIC R
BLOCK 1 0
PUSH_LOCAL 0
SEND OPERATION 0
PUSH_LOCAL 0
SEND GENCODE 0
PUSH_LOCAL 0
SEND SUBSYSTEM 0
PUSH_LOCAL 0
SEND CANSUBSTITUTE 0
PUSH_LOCAL 0
SEND ARGS 0
CALL OUT 5
PUSH_INT 42
RETURN
END
CALL ERRORBLOCK 1
POP
PUSH_INT 1
PUSH_STR a
ADD
POP_MEMVAR R
)");
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.r, "N 42 10,0");
  EXPECT_EQ(outcome.out, (std::vector<std::string>{"C +", "N 1 10,0", "C BASE", "L .T.", "A 2"}));
}

TEST(VmErrors, TheErrorBlockMayBreakToRecover) {
  const Outcome outcome = run_text(R"(
FUNCTION MAIN 0 0
PUBLIC R
BLOCK 1 0
PUSH_LOCAL 0
BREAK
END
CALL ERRORBLOCK 1
POP
SEQ_BEGIN recover
CALL F 0
POP
SEQ_END done
recover:
SEND GENCODE 0
POP_MEMVAR R
done:
FUNCTION F 0 0
PUSH_INT 1
PUSH_INT 0
DIV
)");
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.r, "N 5 10,0");  // EG_ZERODIV
}

TEST(VmErrors, WhatTheErrorAllowsDecidesWhatTheBlocksValueDoes) {
  // An out-of-range assignment allows a default: the run goes on. A FOR
  // over a string allows nothing: the block's return ends the run. The
  // block also renames the error through its setter.
  const char* program = R"(
FUNCTION MAIN 0 0
BLOCK 1 0
PUSH_LOCAL 0
PUSH_STR renamed
SEND _DESCRIPTION 1
CALL OUT 1
PUSH_NIL
RETURN
END
CALL ERRORBLOCK 1
POP
PUSH_INT 1
ARRAY_NEW 1
PUSH_INT 5
PUSH_INT 0
ARRAY_SET
PUSH_STR went on
CALL OUT 1
LINE 8 3
PUSH_STR a
PUSH_INT 1
PUSH_INT 1
FOR_TEST done
done:
)";
  const Outcome outcome = run_text(program);
  EXPECT_EQ(outcome.out, (std::vector<std::string>{"C renamed", "C went on", "C renamed"}));
  EXPECT_EQ(outcome.error, "test.prg:8:3: error: error recovery failure: Argument error: FOR");
}

TEST(VmRun, QuitEndsTheRunFromAnyDepth) {
  const Outcome outcome = run_text(R"(
FUNCTION MAIN 0 0
CALL F 0
PUSH_STR not reached
CALL OUT 1
FUNCTION F 0 0
PUSH_STR in F
CALL OUT 1
QUIT
)");
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.out, (std::vector<std::string>{"C in F"}));
  // So does a BREAK with no BEGIN SEQUENCE to go to.
  const Outcome broken = run_text(R"(
FUNCTION MAIN 0 0
CALL F 0
PUSH_STR not reached
CALL OUT 1
FUNCTION F 0 0
PUSH_NIL
BREAK
)");
  EXPECT_EQ(broken.error, "");
  EXPECT_EQ(broken.out, std::vector<std::string>{});
}

// One work area with one field, NAME; alias CUST.
class OneField : public FieldAccess {
 public:
  Result read(std::string_view alias, std::string_view field, Heap& heap, Item& value) override {
    if (!alias.empty() && alias != "CUST") return Result::no_alias;
    if (field != "NAME") return Result::no_field;
    value = heap.make_string(name);
    return Result::done;
  }
  Result assign(std::string_view alias, std::string_view field, const Item& value) override {
    if (!alias.empty() && alias != "CUST") return Result::no_alias;
    if (field != "NAME" || !value.is_string()) return Result::no_field;
    name = value.text();
    return Result::done;
  }
  std::string name = "Rex";
};

TEST(VmFields, AnUndeclaredNameIsAFieldFirst) {
  OneField fields;
  const Outcome outcome = run_text(R"(
FUNCTION MAIN 0 0
PUBLIC NAME
PUSH_STR memvar
POP_MEMVAR NAME
PUSH_VAR NAME
PUSH_MEMVAR NAME
PUSH_ALIASED M NAME
PUSH_ALIASED CUST NAME
CALL OUT 4
PUSH_STR Fido
POP_VAR NAME
PUSH_FIELD NAME
CALL OUT 1
LINE 3 3
PUSH_ALIASED OTHER NAME
)",
                                   {}, [&](vm::Run& run) { run.set_fields(&fields); });
  EXPECT_EQ(outcome.out,
            (std::vector<std::string>{"C Rex", "C memvar", "C memvar", "C Rex", "C Fido"}));
  EXPECT_EQ(outcome.error, "test.prg:3:3: error: Alias does not exist: OTHER");
}

TEST(VmErrors, UndefinedFunctionsFailOnlyWhenReached) {
  const char* program = R"(
FUNCTION MAIN 1 0
PUSH_LOCAL 0
JUMP_FALSE done
LINE 5 2
CALL NOSUCH 0
POP
done:
)";
  // Linked and run without reaching the call; MAIN's parameter is NIL,
  // which is no logical: the condition's error ends the run.
  EXPECT_NE(run_text(program).error.find("Argument error: conditional"), std::string::npos);
  const Outcome reached = run_text("FUNCTION MAIN 0 0\nLINE 5 2\nCALL NOSUCH 0\n");
  EXPECT_EQ(reached.error, "test.prg:5:2: error: Undefined function: NOSUCH");
  const Outcome skipped = run_text(
      "FUNCTION MAIN 0 0\nPUSH_FALSE\nJUMP_FALSE done\n"
      "CALL NOSUCH 0\nPOP\ndone:\n");
  EXPECT_EQ(skipped.error, "");
}

// A macro compiler that knows one form: a memvar's name.
class NameMacros : public MacroCompiler {
 public:
  bool compile(std::string_view text, bytecode::Module& module, std::string& error) override {
    ++compiled;
    if (text.empty() || text.find(' ') != std::string_view::npos) {
      error = "not a name";
      return false;
    }
    bytecode::CodeBuilder builder(module, "MACRO", 0, 0);
    builder.named(bytecode::Op::PUSH_VAR, text);
    builder.emit(bytecode::Op::RETURN);
    module.files = {"macro"};
    module.functions.push_back(builder.finish());
    return true;
  }
  int compiled = 0;
};

TEST(VmMacros, CompileOnceThroughTheInstalledCompiler) {
  NameMacros macros;
  const Outcome outcome = run_text(R"(
FUNCTION MAIN 0 1
PUBLIC X
PUSH_INT 6
POP_MEMVAR X
PUSH_STR x
MACRO
PUSH_STR x
MACRO
CALL OUT 2
PUSH_STR no name
MACRO
)",
                                   {}, [&](vm::Run& run) { run.set_macro_compiler(&macros); });
  EXPECT_EQ(outcome.out, (std::vector<std::string>{"N 6 10,0", "N 6 10,0"}));
  EXPECT_EQ(macros.compiled, 2);  // "x" once, "no name" once
  EXPECT_NE(outcome.error.find("Syntax error: not a name: no name"), std::string::npos);
}

TEST(VmMacros, NamesGivenAtRunTimeReachMemvarsAndRoutines) {
  // Blanks around a name are no part of it; a routine called by name takes
  // its arguments as CALL passes them.
  const Outcome outcome = run_text(R"(
FUNCTION MAIN 0 0
PUSH_INT 5
PUSH_STR  total
MACRO_POP_VAR 0
PUSH_STR TOTAL
MACRO_PUSH_VAR 2
PUSH_STR twice
PUSH_INT 4
PUSH_INT 1
MACRO_CALL 2
PUSH_STR out
PUSH_STR after
MACRO_CALL 1
CALL OUT 3
LINE 7 2
PUSH_STR 1total
MACRO_PUSH_VAR 0
FUNCTION TWICE 2 0
PUSH_LOCAL 0
PUSH_LOCAL 1
ADD
PUSH_INT 2
MUL
RETURN
)");
  EXPECT_EQ(outcome.out, (std::vector<std::string>{"C after", "N 5 10,0", "N 10 10,0", "U"}));
  EXPECT_EQ(outcome.error, "test.prg:7:2: error: Syntax error: not a variable's name: 1total");
}

// Areas 1 and 2 (alias B), each selection and restoration written down.
class LogAreas final : public WorkAreas {
 public:
  bool select(const Item& alias, std::uint32_t& previous) override {
    const bool b = alias.is_string() ? alias.text() == "B" : alias.number() == 2;
    if (!b) return false;
    previous = current;
    log.push_back("select 2 from " + std::to_string(current));
    current = 2;
    return true;
  }
  void restore(std::uint32_t previous) override {
    log.push_back("restore " + std::to_string(previous));
    current = previous;
  }
  std::uint32_t current = 1;
  std::vector<std::string> log;
};

TEST(VmAreas, EachSelectionIsRestoredOnceInnermostFirst) {
  // The error block gives NIL: an alias that names no area selects
  // nothing, and its AREA_RESTORE restores nothing.
  LogAreas areas;
  const Outcome outcome = run_text(R"(
FUNCTION MAIN 0 0
BLOCK 1 0
PUSH_NIL
RETURN
END
CALL ERRORBLOCK 1
POP
PUSH_STR B
AREA_SELECT
PUSH_INT 2
AREA_SELECT
AREA_RESTORE
AREA_RESTORE
PUSH_STR nowhere
AREA_SELECT
AREA_RESTORE
PUSH_STR went on
CALL OUT 1
LINE 9 1
AREA_RESTORE
)",
                                   {}, [&](vm::Run& run) { run.set_work_areas(&areas); });
  EXPECT_EQ(areas.log, (std::vector<std::string>{"select 2 from 1", "select 2 from 2", "restore 2",
                                                 "restore 1"}));
  EXPECT_EQ(outcome.out, (std::vector<std::string>{"C went on"}));
  EXPECT_EQ(outcome.error, "test.prg:9:1: error: AREA_RESTORE with no area selected");
}

TEST(VmStatics, InitialisedOnceBeforeTheProgramInModuleOrder) {
  const Outcome outcome = run_modules({R"(
FUNCTION MAIN 0 0
PUSH_STATIC 0
CALL OUT 1
CALL OTHER 0
CALL OUT 1
STATICS 1 INIT
FUNCTION INIT_A 0 0
PUSH_STR a
POP_STATIC 0
PUSH_STR init a
CALL OUT 1
)",
                                       R"(
STATICS 1 INIT
FUNCTION INIT_B 0 0
PUSH_STR b
POP_STATIC 0
PUSH_STR init b
CALL OUT 1
FUNCTION OTHER 0 0
PUSH_STATIC 0
RETURN
)"});
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.out, (std::vector<std::string>{"C init a", "C init b", "C a", "C b"}));
}

TEST(Bytecode, StaticFunctionsResolveInTheirOwnModuleFirst) {
  const Outcome outcome = run_modules({R"(
FUNCTION MAIN 0 0
CALL NAME 0
CALL OTHER 0
CALL OUT 2
STATIC FUNCTION NAME 0 0
PUSH_STR main's own
RETURN
)",
                                       R"(
FUNCTION OTHER 0 0
CALL NAME 0
RETURN
FUNCTION NAME 0 0
PUSH_STR public
RETURN
)"});
  EXPECT_EQ(outcome.out, (std::vector<std::string>{"C main's own", "C public"}));
}

TEST(Bytecode, NamesCountByTheirFirstTenCharactersInAnyCase) {
  bytecode::Module module;
  module.function_refs = {"showformatX", "Local", "nosuch"};
  bytecode::CodeBuilder builder(module, "local", 0, 0);
  module.functions.push_back(builder.finish());
  const std::string_view natives[] = {"SHOWFORMAT"};
  const bytecode::Program program = bytecode::link({module}, natives);
  const std::vector<bytecode::CallTarget>& calls = program.linked[0].calls;
  EXPECT_EQ(calls[0].kind, bytecode::CallTarget::Kind::native);
  EXPECT_EQ(calls[1].kind, bytecode::CallTarget::Kind::script);
  EXPECT_EQ(calls[2].kind, bytecode::CallTarget::Kind::unresolved);
  EXPECT_EQ(calls[2].name, "nosuch");
}

TEST(Bytecode, TheBuilderPatchesLabelsAndDumpShowsThem) {
  bytecode::Module module;
  module.files = {"t.prg"};
  bytecode::CodeBuilder builder(module, "MAIN", 1, 0);
  const auto done = builder.label();
  builder.emit(bytecode::Op::PUSH_LOCAL, 0);
  builder.jump(bytecode::Op::JUMP_FALSE, done);
  builder.push_number(1.5, 4, 1);
  builder.call("Out", 1);
  builder.emit(bytecode::Op::POP);
  builder.bind(done);
  const bytecode::Function function = builder.finish();
  EXPECT_EQ(bytecode::dump(function, module),
            "0000  PUSH_LOCAL 0\n"
            "0003  JUMP_FALSE 16\n"
            "0008  PUSH_CONST 0         ; 1.5 (4,1)\n"
            "0011  CALL 0 1             ; Out\n"
            "0015  POP\n"
            "0016  PUSH_NIL\n"
            "0017  RETURN\n");
}

TEST(Bytecode, TheBuilderRefusesUnbalancedStacks) {
  bytecode::Module module;
  bytecode::CodeBuilder builder(module, "F", 0, 0);
  EXPECT_THROW(builder.emit(bytecode::Op::ADD), std::logic_error);
  EXPECT_THROW(builder.emit(bytecode::Op::PUSH_INT, 40000), std::invalid_argument);
  bytecode::CodeBuilder joined(module, "G", 0, 0);
  const auto end = joined.label();
  joined.emit(bytecode::Op::PUSH_TRUE);
  joined.jump(bytecode::Op::JUMP_TRUE, end);
  joined.emit(bytecode::Op::PUSH_INT, 1);  // one value more than the jump brings
  EXPECT_THROW(joined.bind(end), std::logic_error);
}

TEST(Bytecode, LineTablesKeepOnlyChanges) {
  bytecode::LineTable lines;
  lines.add(0, {0, 1, 1});
  lines.add(3, {0, 1, 1});
  lines.add(5, {0, 2, 4});
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines.at(4).line, 1);
  EXPECT_EQ(lines.at(5).column, 4);
  EXPECT_EQ(lines.at(100).line, 2);
}

}  // namespace
}  // namespace textvid::vm::testing
