// Every bound a run keeps, each with a case that passes it and, where the
// bound has two sides, one that stays within: steps, call depth, the
// memory budget (temporaries too), string and array sizes, native
// re-entry; and freeing deep value graphs without recursion.
#include <gtest/gtest.h>
#include <pthread.h>

#include <string>

#include "vm_fixture.hpp"

namespace textvid::vm::testing {
namespace {

std::string statements(int count) {
  std::string text = "FUNCTION MAIN 0 0\n";
  for (int i = 0; i < count; ++i) text += "LINE " + std::to_string(i + 1) + " 1\nSTATEMENT\n";
  return text;
}

TEST(VmLimits, StepsAreMoreThanNStatements) {
  Limits limits;
  limits.max_steps = 5;
  EXPECT_EQ(run_text(statements(5), limits).error, "");
  EXPECT_EQ(run_text(statements(6), limits).error,
            "test.prg:6:1: error: step limit of 5 statements reached");
}

TEST(VmLimits, TheHostIsPolledEvery256Statements) {
  Limits limits;
  limits.max_steps = 600;
  EXPECT_EQ(run_text(statements(600), limits).polls, 2);
  EXPECT_EQ(run_text(statements(1000)).polls, 3);
}

// A statement, then in a second one WORK(units) and `evaluations` calls of
// an empty block. The block, when made, allocates less than a step's
// worth of bytes, which count too.
std::string work_after_a_statement(std::uint64_t units, int evaluations) {
  std::string text = "FUNCTION MAIN 0 1\nLINE 1 1\nSTATEMENT\n";
  if (evaluations > 0) text += "BLOCK 0 0\nPUSH_NIL\nRETURN\nEND\nPOP_LOCAL 0\n";
  text += "LINE 2 3\nSTATEMENT\n";
  if (units > 0) text += "PUSH_NUM " + std::to_string(units) + " 10 0\nCALL WORK 1\nPOP\n";
  for (int i = 0; i < evaluations; ++i) text += "PUSH_LOCAL 0\nCALL EVAL 1\nPOP\n";
  return text;
}

TEST(VmLimits, WorkAndBlockCallsCountAsSteps) {
  constexpr std::uint64_t step = work_units_per_step;
  const std::string past = "test.prg:2:3: error: step limit of 5 statements reached";
  const struct {
    std::uint64_t units;
    int evaluations;
    std::string error;
  } cases[] = {
      {3 * step, 0, ""},
      {3 * step + 1, 0, past},  // a unit past the limit is past it
      {0, 2, ""},
      {0, 3, past},  // each evaluation a step, though no statement runs
      {step, 1, ""},
      {step, 2, past},
      {UINT64_C(1) << 52, 0, past},  // no overflow however much is charged
  };
  Limits limits;
  limits.max_steps = 5;
  for (const auto& c : cases) {
    EXPECT_EQ(run_text(work_after_a_statement(c.units, c.evaluations), limits).error, c.error)
        << c.units << " units, " << c.evaluations << " evaluations";
  }
}

TEST(VmLimits, TheHostIsPolledWithinWork) {
  // 256 steps between polls, whether statements or a native's work: a
  // live Ctrl+C is seen within a long native's charge.
  EXPECT_EQ(run_text(work_after_a_statement(253 * work_units_per_step, 0)).polls, 0);
  EXPECT_EQ(run_text(work_after_a_statement(254 * work_units_per_step, 0)).polls, 1);
  EXPECT_EQ(run_text(work_after_a_statement(0, 254)).polls, 1);
}

TEST(VmLimits, AStepLimitTooLargeToCountInUnitsIsNone) {
  Limits limits;
  limits.max_steps = UINT64_C(1) << 62;
  EXPECT_EQ(run_text(work_after_a_statement(UINT64_C(1) << 40, 10), limits).error, "");
}

TEST(VmLimits, CallDepth) {
  const char* recursion = R"(
FUNCTION MAIN 0 0
LINE 1 1
PUSH_INT 0
CALL F 1
FUNCTION F 1 0
LINE 9 2
PUSH_LOCAL 0
PUSH_INT 1
ADD
CALL F 1
)";
  Limits limits;
  limits.max_call_depth = 50;
  const std::string error = run_text(recursion, limits).error;
  EXPECT_EQ(error.substr(0, error.find('\n')), "test.prg:9:2: error: calls nested deeper than 50");
  EXPECT_NE(error.find("  ... and 29 more calls\n  called from test.prg:1:1 in MAIN"),
            std::string::npos);
  // The default depth also holds: a thousand frames on the VM's stack, none
  // on the C++ stack.
  EXPECT_NE(run_text(recursion).error.find("calls nested deeper than 1000"), std::string::npos);
}

// {s + "a", s + "b", ...} of `count` temporaries of 60000 bytes each.
std::string temporaries(int count) {
  std::string text =
      "FUNCTION MAIN 0 1\nPUSH_STR x\nPUSH_NUM 60000 10 0\nCALL REPL 2\nPOP_LOCAL 0\n";
  for (int i = 0; i < count; ++i) text += "PUSH_LOCAL 0\nPUSH_STR a\nADD\n";
  text += "LINE 3 4\nARRAY_NEW " + std::to_string(count) + "\nPOP\n";
  return text;
}

TEST(VmLimits, TheBudgetCountsTemporaries) {
  Limits limits;
  limits.max_memory = 1 << 20;
  EXPECT_EQ(run_text(temporaries(10), limits).error, "");
  const std::string error = run_text(temporaries(20), limits).error;
  EXPECT_NE(error.find("error: out of memory: "), std::string::npos) << error;
  EXPECT_NE(error.find("budget of 1 MiB"), std::string::npos) << error;
}

TEST(VmLimits, ConstantsPastTheBudgetRefuseTheRun) {
  std::vector<bytecode::Module> modules{Assembler("big.prg").assemble(
      "FUNCTION MAIN 0 0\nPUSH_STR " + std::string(2000, 'x') + "\n")};
  const bytecode::Program program = link(std::move(modules), test_natives);
  Limits limits;
  limits.max_memory = 1000;
  try {
    vm::Run run(program, test_natives, limits);
    FAIL() << "a run whose constants pass its budget was made";
  } catch (const RunError& error) {
    EXPECT_EQ(std::string(error.what()).find("big.prg:0:0: error: out of memory: "), 0u);
  }
}

TEST(VmLimits, FreedMemoryReturnsToTheBudget) {
  // 200 strings of 60000 bytes made and dropped one after another: 12 MB
  // in all, never more than two at once.
  Limits limits;
  limits.max_memory = 1 << 20;
  const Outcome counted = run_text(R"(
FUNCTION MAIN 0 2
PUSH_INT 0
POP_LOCAL 1
loop:
PUSH_LOCAL 1
PUSH_INT 200
LT
JUMP_FALSE done
PUSH_STR x
PUSH_NUM 60000 10 0
CALL REPL 2
POP_LOCAL 0
PUSH_INT 1
ADD_LOCAL 1
JUMP loop
done:
)",
                                   limits);
  EXPECT_EQ(counted.error, "");
}

TEST(VmLimits, PrivatesGiveBackWhatTheyTook) {
  // 100000 calls each making a PRIVATE, under a budget of 1 MiB.
  Limits limits;
  limits.max_memory = 1 << 20;
  const Outcome outcome = run_text(R"(
FUNCTION MAIN 0 1
PUSH_INT 0
POP_LOCAL 0
loop:
PUSH_LOCAL 0
PUSH_NUM 100000 10 0
LT
JUMP_FALSE done
CALL F 0
POP
PUSH_INT 1
ADD_LOCAL 0
JUMP loop
done:
FUNCTION F 0 0
PRIVATE X
)",
                                   limits);
  EXPECT_EQ(outcome.error, "");
}

TEST(VmLimits, TheStackHoldsItsSlotsAtMost) {
  // Each call takes 1000 slots of a stack of 8192: the ninth is refused.
  Limits limits;
  limits.max_stack_items = 8192;
  const std::string error = run_text(R"(
FUNCTION MAIN 0 0
CALL F 0
FUNCTION F 0 1000
LINE 4 4
CALL F 0
)",
                                     limits)
                                .error;
  EXPECT_EQ(error.substr(0, error.find('\n')),
            "test.prg:4:4: error: the stack passes its 8192 values");
}

// Compiles any text to NIL.
class NilMacros : public MacroCompiler {
 public:
  bool compile(std::string_view, bytecode::Module& module, std::string&) override {
    bytecode::CodeBuilder builder(module, "MACRO", 0, 0);
    module.files = {"macro"};
    module.functions.push_back(builder.finish());
    return true;
  }
};

TEST(VmLimits, CompiledMacrosAreCharged) {
  // 20000 different macro texts, each compiled and kept, under 1 MiB.
  NilMacros macros;
  Limits limits;
  limits.max_memory = 1 << 20;
  const std::string error = run_text(R"(
FUNCTION MAIN 0 1
PUSH_INT 0
POP_LOCAL 0
loop:
PUSH_LOCAL 0
PUSH_INT 20000
LT
JUMP_FALSE done
PUSH_LOCAL 0
CALL NAME 1
LINE 9 1
MACRO
POP
PUSH_INT 1
ADD_LOCAL 0
JUMP loop
done:
)",
                                     limits, [&](vm::Run& run) { run.set_macro_compiler(&macros); })
                                .error;
  EXPECT_EQ(error.find("test.prg:9:1: error: out of memory: "), 0u) << error;
}

TEST(VmLimits, StringsAndArraysStopAt65535) {
  const Outcome longest = run_text(R"(
FUNCTION MAIN 0 0
PUBLIC R
PUSH_STR x
PUSH_NUM 65534 10 0
CALL REPL 2
PUSH_STR y
ADD
POP_MEMVAR R
)");
  EXPECT_EQ(longest.error, "");
  EXPECT_EQ(longest.r.size(), 2u + 65535u);
  const Outcome longer = run_text(R"(
FUNCTION MAIN 0 0
PUSH_STR x
PUSH_NUM 65535 10 0
CALL REPL 2
LINE 2 7
PUSH_STR y
ADD
)");
  EXPECT_EQ(longer.error, "test.prg:2:7: error: String overflow: +");
  EXPECT_EQ(
      run_text("FUNCTION MAIN 0 0\nPUBLIC R\nPUSH_NUM 65535 10 0\nCALL ARRAY 1\nPOP_MEMVAR R\n").r,
      "A 65535");
  EXPECT_NE(run_text("FUNCTION MAIN 0 0\nPUSH_NUM 65536 10 0\nCALL ARRAY 1\n")
                .error.find("Bound error: array dimension"),
            std::string::npos);
}

TEST(VmLimits, AStringGrownNearTheBudgetTakesTheRoomThatFits) {
  // Room for the grown string's exact length but not for doubling it: the
  // append still succeeds, a byte at a time, until the exact length no
  // longer fits either.
  std::uint64_t work = 0;
  const std::size_t exact = sizeof(String) + 302 + allocation_overhead;
  Heap probe(1 << 20);
  Item string = probe.make_string(std::string(300, 'a'));
  const std::uint64_t kept = probe.used();
  Heap heap(kept + exact, work);
  Item grown = heap.make_string(std::string(300, 'a'));
  heap.append(grown, "b");
  EXPECT_EQ(grown.text(), std::string(300, 'a') + "b");
  EXPECT_EQ(heap.used(), exact);
  EXPECT_GE(work, 601u) << "every byte allocated is work";
  EXPECT_THROW(heap.append(grown, "c"), OutOfMemory);
}

TEST(VmLimits, ADeepArrayChainFreesWithoutRecursion) {
  // a := {a} 200000 times, then a := NIL; and a cycle left to the run's end.
  const Outcome outcome = run_text(R"(
FUNCTION MAIN 0 2
PUSH_INT 0
POP_LOCAL 1
loop:
PUSH_LOCAL 1
PUSH_NUM 200000 10 0
LT
JUMP_FALSE done
PUSH_LOCAL 0
ARRAY_NEW 1
POP_LOCAL 0
PUSH_INT 1
ADD_LOCAL 1
JUMP loop
done:
PUSH_NIL
POP_LOCAL 0
PUSH_NIL
ARRAY_NEW 1
POP_LOCAL 0
PUSH_LOCAL 0
PUSH_INT 1
PUSH_LOCAL 0
ARRAY_SET
PUSH_STR done
CALL OUT 1
)");
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.out, (std::vector<std::string>{"C done"}));
}

// A block that evaluates itself through the EVAL native: each level nests
// the dispatch loop on the C++ stack, so the re-entry bound must stop it
// before a small stack runs out. Run on a thread of 256 KiB.
void* reenter(void* result) {
  *static_cast<Outcome*>(result) = run_text(R"(
FUNCTION MAIN 0 0
PUBLIC B
BLOCK 0 0
LINE 3 8
PUSH_MEMVAR B
CALL EVAL 1
RETURN
END
POP_MEMVAR B
PUSH_MEMVAR B
CALL EVAL 1
)");
  return nullptr;
}

// On the main thread's stack the count is the limit; on a small stack the
// room left stops it sooner, in any build.
TEST(VmLimits, NativeReentryIsBoundedByCountAndStack) {
  Outcome on_main;
  reenter(&on_main);
  EXPECT_NE(on_main.error.find(
                "test.prg:3:8: error: native calls back into script code nested deeper than 64"),
            std::string::npos)
      << on_main.error;

  Outcome on_small;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 256 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, reenter, &on_small), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_NE(on_small.error.find("test.prg:3:8: error: native calls back into script code nested "
                                "deeper than "),
            std::string::npos)
      << on_small.error;
}

}  // namespace
}  // namespace textvid::vm::testing
