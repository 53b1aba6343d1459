// A Clipper program on the VM as the command runs it: several files
// compiled and linked, the start procedure and its `--` arguments, the
// screen module's functions through the binding adapter, the console's
// `?` lines and INKEY, and errors as the run reports them.
#include <malloc.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "binding/call.hpp"
#include "binding/native_error.hpp"
#include "compiler/compile_error.hpp"
#include "module/module.hpp"
#include "platform/machine.hpp"
#include "program/binding_native.hpp"
#include "program/program.hpp"

#include "allocation_counter.hpp"

namespace textvid::program {
namespace {

// Keeps each `?` line, answers INKEY from a list of keys (0 once spent).
struct TestConsole final : binding::Console {
  void print_line(std::string_view text) override { lines.emplace_back(text); }
  int inkey(binding::KeyWait) override {
    if (keys.empty()) return 0;
    const int key = keys.front();
    keys.pop_front();
    lines.push_back("<key " + std::to_string(key) + ">");
    return key;
  }
  std::vector<std::string> lines;
  std::deque<int> keys;
};

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() { module::start_on(machine.pc()); }

  std::vector<std::string> run_files(const std::vector<codegen::Source>& files,
                                     const std::vector<std::string>& arguments = {}) {
    const Program program = load_program(files, {}, arguments);
    run_program(program, console);
    return console.lines;
  }
  std::vector<std::string> run_text(const std::string& text,
                                    const std::vector<std::string>& arguments = {}) {
    return run_files({{"main.prg", text}}, arguments);
  }
  // The error a run ends with.
  std::string run_error(const std::string& text, const std::vector<std::string>& arguments = {}) {
    try {
      run_text(text, arguments);
    } catch (const RunError& error) {
      return error.what();
    }
    return "no error";
  }
  std::string screen_row(int row, int columns) {
    std::string text;
    const auto page = machine.video().displayed_page();
    for (int column = 0; column < columns; ++column) {
      text.push_back(static_cast<char>(page[static_cast<std::size_t>(row * 160 + column * 2)]));
    }
    return text;
  }

  platform::Machine machine;
  TestConsole console;
};

using Lines = std::vector<std::string>;

TEST_F(ProgramTest, FilesAreLinkedAndTheFirstFileStarts) {
  // Statements before any routine are the main file's start procedure; a
  // later file's are a procedure named after it, run only when called.
  const Lines lines = run_files({
      {"main.prg", "? Twice(21), LIB_NAME()\nLib()\n"},
      {"lib.prg",
       "? \"lib's own statements\"\n"
       "FUNCTION Twice(n)\nRETURN n * 2\n"
       "FUNCTION Lib_Name()\nRETURN PROCNAME(0)\n"},
  });
  EXPECT_EQ(lines, (Lines{"        42 LIB_NAME", "lib's own statements"}));

  // The routine that starts the program is none of its own: the main
  // procedure is the outermost PROCNAME sees, with arguments or without.
  for (const auto& arguments : {std::vector<std::string>{"x"}, std::vector<std::string>{}}) {
    console.lines.clear();
    EXPECT_EQ(run_text("? PROCNAME(0), \"[\" + PROCNAME(1) + \"]\", PROCLINE(1)\n", arguments),
              (Lines{"MAIN []          0"}));
  }

  // Without statements first, the first routine starts, whatever it is called.
  console.lines.clear();
  EXPECT_EQ(run_text("PROCEDURE Begin\n? \"begin\", Helper()\n"
                     "FUNCTION Helper\nRETURN \"helper\"\n"
                     "PROCEDURE Main\n? \"not me\"\n"),
            (Lines{"begin helper"}));
}

// The standard commands that name variables, routines and work areas at
// run time, through the whole pipeline. No tables are open: a work area
// or a field named is an error at the command.
TEST_F(ProgramTest, NamesGivenAtRunTimeThroughTheStandardCommands) {
  EXPECT_EQ(run_text("REQUEST Show\n"
                     "LOCAL v := \"total\", p := \"Show\"\n"
                     "STORE 5 TO &v\n"
                     "&v += 1\n"
                     "DO &p WITH M->total\n"
                     "PROCEDURE Show(n)\n? n, PROCNAME(0)\n"),
            (Lines{"         6 SHOW"}));
  EXPECT_EQ(run_error("LOCAL f := \"name\"\n? 1\nREPLACE &f WITH 1\n"),
            "main.prg:3:1: error: Variable does not exist: NAME");
  EXPECT_EQ(run_error("? 1\n  CLOSE clientes\n"),
            "main.prg:2:9: error: Alias does not exist: CLIENTES");
  EXPECT_EQ(run_error("LOCAL f := \"Nowhere\"\nDO &f\n"),
            "main.prg:2:1: error: Undefined function: Nowhere");
}

// Each distinct name given at run time is kept for the run's rest, so a
// program that makes names without end runs out of its memory budget.
TEST_F(ProgramTest, NamesGivenAtRunTimeAreChargedToTheRun) {
  const std::vector<codegen::Source> files = {{"main.prg",
                                               "LOCAL i\n"
                                               "ERRORBLOCK({|e| BREAK(e)})\n"
                                               "FOR i := 1 TO 1000000\n"
                                               "  BEGIN SEQUENCE\n"
                                               "    DO (\"R\" + LTRIM(STR(i)))\n"
                                               "  END\n"
                                               "NEXT\n"
                                               "? \"ran to its end\"\n"}};
  const Program program = load_program(files);
  vm::Limits limits;
  limits.max_memory = 4u << 20;
  EXPECT_THROW(
      {
        try {
          run_program(program, console, limits);
        } catch (const RunError& error) {
          EXPECT_TRUE(std::string(error.what()).starts_with("main.prg:5:5: error: out of memory"))
              << error.what();
          throw;
        }
      },
      RunError);
}

TEST_F(ProgramTest, AnErrorInAnyFileNamesItsPosition) {
  const std::vector<codegen::Source> files = {{"main.prg", "? 1\n"},
                                              {"bad.prg", "FUNCTION f\nx := (1 +\n"}};
  try {
    load_program(files);
    FAIL() << "loaded";
  } catch (const compiler::CompileError& error) {
    EXPECT_EQ(error.diagnostic().file, "bad.prg");
    EXPECT_EQ(error.diagnostic().line, 2);
  }
  EXPECT_THROW(load_program({}), std::invalid_argument);
}

TEST_F(ProgramTest, ArgumentsReachTheStartProcedureAsStrings) {
  const std::string main =
      "PROCEDURE Main(a, b, c)\n"
      "? a, b, VALTYPE(a), VALTYPE(c), PCOUNT(), IIF(b == NIL, 0, LEN(b))\n";
  // UTF-8 on the command line, code page 437 in the program, UTF-8 again
  // on the console.
  EXPECT_EQ(run_text(main, {"one", "twö"}), (Lines{"one twö C U          2          3"}));
  console.lines.clear();
  EXPECT_EQ(run_text(main), (Lines{"NIL NIL U U          0          0"}));

  // A start procedure that is STATIC, and one the file's statements make.
  console.lines.clear();
  EXPECT_EQ(run_text("STATIC PROCEDURE Main(a)\n? a\n", {"x"}), (Lines{"x"}));
  console.lines.clear();
  EXPECT_EQ(run_text("PARAMETERS first\n? first\n", {"y"}), (Lines{"y"}));

  const std::vector<std::string> most(max_arguments, "w");
  console.lines.clear();
  EXPECT_EQ(run_text("PROCEDURE Main(a)\n? PCOUNT()\n", most), (Lines{"       255"}));
  std::vector<std::string> too_many = most;
  too_many.emplace_back("w");
  EXPECT_THROW(load_program(std::vector<codegen::Source>{{"main.prg", "? 1\n"}}, {}, too_many),
               std::invalid_argument);
}

// The routine that passes the arguments is no part of the program: an
// error's calls end at the start procedure, with arguments or without.
TEST_F(ProgramTest, AnErrorListsOnlyTheProgramsCalls) {
  const std::string text =
      "PROCEDURE Main(a)\n"
      "Inner(a)\n"
      "PROCEDURE Inner(a)\n"
      "? a + 1\n";
  const std::string expected_end = "  called from main.prg:2:1 in MAIN";
  for (const auto& arguments : {std::vector<std::string>{"x"}, std::vector<std::string>{}}) {
    const std::string error = run_error(text, arguments);
    EXPECT_TRUE(error.starts_with("main.prg:4:")) << error;
    EXPECT_TRUE(error.ends_with(expected_end)) << error;
  }
}

// With no work areas, an undeclared name reads the memvar straight away:
// the caller's PRIVATE while it lives, an error once it is gone.
TEST_F(ProgramTest, AnUndeclaredNameReadsTheCallersPrivate) {
  const std::string routines =
      "PROCEDURE Outer\nPRIVATE nRate := 3\n? Rate(), nRate\n"
      "FUNCTION Rate\nRETURN nRate * 2\n";
  EXPECT_EQ(run_text("Outer()\n" + routines), (Lines{"         6          3"}));
  EXPECT_EQ(run_error("Outer()\n? Rate()\n" + routines),
            "main.prg:7:8: error: Variable does not exist: NRATE\n"
            "  called from main.prg:2:3 in MAIN");
}

TEST_F(ProgramTest, AnUndefinedFunctionIsAnErrorOnlyWhenReached) {
  const std::string text =
      "? \"before\"\n"
      "IF .F.\n"
      "  NotHere()\n"
      "ENDIF\n"
      "? \"middle\"\n"
      "Missing(1)\n"
      "? \"after\"\n";
  const Program program = load_program(std::vector<codegen::Source>{{"main.prg", text}});
  EXPECT_EQ(undefined_routines(program), (Lines{"NOTHERE", "MISSING"}));
  try {
    run_program(program, console);
    FAIL() << "ran to its end";
  } catch (const RunError& error) {
    EXPECT_EQ(std::string(error.what()), "main.prg:6:1: error: Undefined function: MISSING");
  }
  EXPECT_EQ(console.lines, (Lines{"before", "middle"}));
}

// A built-in function is called by its first four letters or more, and
// any name by its first ten; the files' own routines and full names come
// first, and letters that begin two built-ins call neither.
TEST_F(ProgramTest, BuiltInsAnswerToAbbreviationsOfTheirNames) {
  struct Case {
    const char* text;
    Lines lines;
  };
  const Case cases[] = {
      {"? SUBS(\"hello\", 2, 3), Tran(5, \"999\"), \"[\" + spac(2) + \"]\", EMPT(\"\")\n",
       {"ell   5 [  ] .T."}},
      {"? SUBST(\"hello\", 4), REPLICAT(\"ab\", 2), TRANSFORM(1, \"9\")\n", {"lo abab 1"}},
      {"? ABCDEFGHIJ(), abcdefghijXYZ()\nFUNCTION ABCDEFGHIJK\nRETURN 7\n",
       {"         7          7"}},
      {"? SUBS(\"hello\", 2)\nFUNCTION Subs(c, n)\nRETURN \"own\"\n", {"own"}},
  };
  for (const Case& c : cases) {
    console.lines.clear();
    EXPECT_EQ(run_text(c.text), c.lines) << c.text;
  }
  const Program program = load_program(std::vector<codegen::Source>{
      {"main.prg", "IF .F.\n? SUB(\"a\", 1), PROC(), MEMO(\"a\"), SUBSTRX(\"a\", 1)\nENDIF\n"}});
  EXPECT_EQ(undefined_routines(program), (Lines{"SUB", "PROC", "MEMO", "SUBSTRX"}));
}

// The first error block is Clipper's standard ErrorSys: a division by
// zero gives 0, any other error ends the run where it was raised; a
// handler of the program's own can pass errors on to it, and a program's
// own ERRORSYS replaces it.
TEST_F(ProgramTest, TheDefaultErrorHandlerGivesZeroForADivisionByZero) {
  EXPECT_EQ(run_text("? 1/0, 7 % 0, VALTYPE(ERRORBLOCK())\n"), (Lines{"         0          0 B"}));

  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"x := 1\n? x + \"a\"\n", "main.prg:2:5: error: Argument error: +"},
      // Passed on by a handler of the program's own, from a routine: the
      // run ends at the handler's EVAL, the error's statement one call out.
      {"LOCAL old := ERRORBLOCK({|e| IIF(e:genCode == 1, -1, EVAL(old, e))})\n"
       "? 1 + \"a\", 1/0\nTwo()\nPROCEDURE Two\nNoSuch()\n",
       "main.prg:1:54: error: Undefined function: NOSUCH\n  called from main.prg:5:1 in TWO\n"
       "  called from main.prg:3:1 in MAIN"},
      // The program's own ERRORSYS installs nothing: no default.
      {"? 1/0\nPROCEDURE ErrorSys\nRETURN\n", "main.prg:1:4: error: Zero divide: /"},
  };
  for (const Case& c : cases) EXPECT_EQ(run_error(c.text), c.error) << c.text;
  // A run that defaulted its error goes on; one that did not, stops there.
  console.lines.clear();
  EXPECT_EQ(run_error("? 1/0\n? 2 + NIL\n? \"after\"\n"), "main.prg:2:5: error: Argument error: +");
  EXPECT_EQ(console.lines, (Lines{"         0"}));
}

// FREAD fills the variable passed by reference, and only it; OUTSTD
// writes into the `?` lines' stream, a line feed ending a line.
TEST_F(ProgramTest, FreadFillsItsReferenceAndOutstdJoinsTheLines) {
  char folder[] = "/tmp/textvid-program-files-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string file = std::string(folder) + "/data.txt";
  const std::string text =
      "LOCAL h := FCREATE(\"" + file +
      "\"), kept := \"....\", buffer := \"....\"\n"
      "FWRITE(h, \"abcdef\")\nFSEEK(h, 1)\n"
      "? FREAD(h, kept, 2), kept, FREAD(h, @buffer, 9), buffer, FCLOSE(h)\n"
      "OUTSTD(\" more\", 1)\nOUTSTD(CHR(13) + CHR(10) + \"next\" + CHR(10) + CHR(10))\n"
      "?? \"last\"\n";
  EXPECT_EQ(run_text(text),
            (Lines{"         2 ....          3 def. .T. more          1", "next", "", "last"}));
  std::filesystem::remove_all(folder);
}

TEST_F(ProgramTest, SavescrFillsTheVariablesStringAndRestscrPutsItBack) {
  const Lines lines = run_text(
      "LOCAL other := SPACE(6)\n"
      "SHOW(0, 0, \"AB\", 31)\n"
      "saved := SPACE(4)\n"
      "SAVESCR(0, 0, 0, 1, saved)\n"  // by value: the variable's string
      "? saved == \"A\" + CHR(31) + \"B\" + CHR(31)\n"
      "SHOW(0, 0, \"xy\", 7)\n"
      "RESTSCR(0, 0, 0, 1, saved)\n"
      "SHOW(1, 0, \"CD\", 30)\n"
      "SAVESCR(1, 0, 1, 2, @other)\n"  // by reference, three cells
      "? SUBSTR(other, 1, 1) + SUBSTR(other, 3, 1), ASC(SUBSTR(other, 2, 1)), LEN(other)\n");
  EXPECT_EQ(lines, (Lines{".T.", "CD         30          6"}));
  EXPECT_EQ(screen_row(0, 2), "AB");
  EXPECT_EQ(machine.video().displayed_page()[1], 31);
}

// A literal lent to SAVESCR is a fresh copy for the call: the program's
// constant, read again, is as written.
TEST_F(ProgramTest, SavescrNeverWritesIntoAStringLiteral) {
  const Lines lines = run_text(
      "SHOW(0, 0, \"AB\", 31)\n"
      "FOR i := 1 TO 2\n"
      "  SAVESCR(0, 0, 0, 1, \"    \")\n"
      "  ? \"[\" + \"    \" + \"]\"\n"
      "NEXT\n");
  EXPECT_EQ(lines, (Lines{"[    ]", "[    ]"}));
}

TEST_F(ProgramTest, MousekeyStoresRowAndColumnByReference) {
  machine.mouse().set_state({.buttons = 1, .x = 80, .y = 16});
  const Lines lines = run_text(
      "r := \"old\"\n"
      "? MOUSEFACE(), MOUSEKEY(@r, @c), r, c\n"
      "? MOUSEKEY(r, c), r\n");  // by value: nothing stored
  EXPECT_EQ(lines, (Lines{"         1          1          2         10", "         1          2"}));
}

TEST_F(ProgramTest, TheAdapterAllocatesNothingOnceWarm) {
  const auto allocations_for = [&](int calls) {
    const Program program =
        load_program(std::vector<codegen::Source>{{"main.prg",
                                                   "LOCAL buffer := SPACE(8), r, c\n"
                                                   "FOR i := 1 TO " +
                                                       std::to_string(calls) +
                                                       "\n"
                                                       "  SHOW(0, 0, \"text\", 31)\n"
                                                       "  SAVESCR(0, 0, 0, 3, buffer)\n"
                                                       "  BOX_ATTR(0, 0, 0, 3, 30)\n"
                                                       "  MOUSEKEY(@r, @c)\n"
                                                       "NEXT\n"}});
    const long before = allocations;
    run_program(program, console);
    return allocations - before;
  };
  EXPECT_EQ(allocations_for(5), allocations_for(500));
}

// A host's own stand-in for a native (a test's, the fuzzer's budgeted
// screen functions): it replaces the one of its name, and a refusal it
// throws is a runtime error at the call.
void refusing_show() {
  if (binding::arg_int(1) > 10) throw binding::NativeError("row past the stand-in's ten");
  binding::return_int(binding::arg_int(1) * 2);
}

TEST_F(ProgramTest, OverridesReplaceNativesAndTheirRefusalsAreErrors) {
  const std::vector<vm::NativeEntry> overrides = {{"SHOW", program::binding_native<refusing_show>}};
  const Program program = load_program(
      std::vector<codegen::Source>{{"main.prg", "? SHOW(4)\n? SHOW(11)\n? \"never\"\n"}}, {}, {},
      overrides);
  try {
    run_program(program, console);
    FAIL() << "ran to its end";
  } catch (const RunError& error) {
    EXPECT_EQ(std::string(error.what()), "main.prg:2:3: error: row past the stand-in's ten");
  }
  EXPECT_EQ(console.lines, (Lines{"         8"}));
}

TEST_F(ProgramTest, QuestionMarksPrintLinesAndInkeyReadsTheConsole) {
  console.keys = {13, 27};
  const Lines lines = run_text(
      "? \"a\", 1.5, .T., NIL\n"
      "?? \"joined\"\n"
      "? INKEY(0)\n"  // the line before is out before the wait
      "?? \" and\", INKEY()\n"
      "?\n");
  // A `??` whose own arguments read a key starts a line of its own: the
  // line before went out first.
  EXPECT_EQ(lines, (Lines{"a          1.5 .T. NILjoined", "<key 13>", "        13", "<key 27>",
                          " and         27", ""}));
}

// TEXT through the standard header: its lines print as written, each on
// a line of its own, before the statements after ENDTEXT.
TEST_F(ProgramTest, TextPrintsItsLinesAsWritten) {
  const Lines lines = run_text(
      "? \"before\"\n"
      "TEXT\n"
      "  ? \"not a statement\" // nor a comment\n"
      "ENDTEXT\n"
      "? \"after\"\n");
  EXPECT_EQ(lines, (Lines{"before", "  ? \"not a statement\" // nor a comment", "after"}));
}

// KEYBOARD's keys come before the console's, and it drops what waited,
// a key NEXTKEY looked at too; LASTKEY tells what INKEY took; SET
// TYPEAHEAD bounds what waits.
TEST_F(ProgramTest, KeyboardPutsKeysAheadOfTheConsoles) {
  console.keys = {13, 27};
  const Lines lines = run_text(
      "#include \"set.ch\"\n"
      "? LASTKEY(), NEXTKEY()\n"  // the console's 13 looked at, left
      "KEYBOARD \"ab\"\n"
      "? NEXTKEY(), INKEY(), INKEY(), LASTKEY(), INKEY(0), LASTKEY()\n"
      "SET TYPEAHEAD TO 2\n"
      "KEYBOARD \"xyz\"\n"
      "? INKEY(), INKEY(), NEXTKEY()\n"
      "KEYBOARD \"q\"\n"
      "CLEAR TYPEAHEAD\n"
      "? INKEY(), LASTKEY(), SET(_SET_TYPEAHEAD)\n");
  EXPECT_EQ(lines, (Lines{"<key 13>", "         0         13", "<key 27>",
                          "        97         97         98         98         27         27",
                          "       120        121          0", "         0        121          2"}));
}

TEST_F(ProgramTest, QuitEndsTheProgramFromAnyDepth) {
  EXPECT_EQ(run_text("? \"a\"\n"
                     "BEGIN SEQUENCE\n"
                     "  Leave()\n"
                     "RECOVER\n"
                     "  ? \"recovered\"\n"
                     "END SEQUENCE\n"
                     "? \"never\"\n"
                     "PROCEDURE Leave\n"
                     "?? \"b\"\n"
                     "EVAL({|| Quit_Now()})\n"
                     "FUNCTION Quit_Now\n"
                     "QUIT\n"
                     "RETURN NIL\n"),
            (Lines{"ab"}));
}

// A console may end the run (the person at a live terminal does, through
// its poll): what the program printed is out first.
TEST_F(ProgramTest, AConsoleThatEndsTheRunGetsTheLastLine) {
  struct Ended {};
  struct EndingConsole final : binding::Console {
    void print_line(std::string_view text) override { lines.emplace_back(text); }
    int inkey(binding::KeyWait) override { return 0; }
    void poll() override { throw Ended{}; }
    std::vector<std::string> lines;
  } ending;
  const Program program = load_program(
      std::vector<codegen::Source>{{"main.prg", "?? \"last\"\nDO WHILE .T.\nENDDO\n"}});
  EXPECT_THROW(run_program(program, ending), Ended);
  EXPECT_EQ(ending.lines, (Lines{"last"}));
}

TEST_F(ProgramTest, AQuestionMarkLineIsBounded) {
  const std::string error = run_error(
      "s := REPLICATE(\"x\", 60000)\n"
      "?\n"
      "FOR i := 1 TO 5\n"
      "  ?? s\n"
      "NEXT\n");
  EXPECT_EQ(error, "main.prg:4:3: error: '?' line longer than 262144 bytes: QOUT");
}

}  // namespace
}  // namespace textvid::program
