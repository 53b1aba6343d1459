// The interpreter's contract with native functions: what a call lends, what
// it copies, and that a call in a loop allocates nothing.
#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bench/script_programs.hpp"
#include "module/module.hpp"
#include "platform/machine.hpp"
#include "script/interpreter.hpp"
#include "script/load.hpp"
#include "script/runtime_functions.hpp"

#include "line_console.hpp"

// Counts every allocation of the process, to see what a loop allocates,
// and the bytes live at once (as malloc sizes them) and their peak.
static std::atomic<long> allocations{0};
static std::atomic<long> live_bytes{0};
static std::atomic<long> peak_bytes{0};
void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    const long live = live_bytes += static_cast<long>(malloc_usable_size(p));
    if (live > peak_bytes) peak_bytes = live;
    return p;
  }
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  live_bytes -= static_cast<long>(malloc_usable_size(p));
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace textvid::script {
namespace {

class ScriptTest : public ::testing::Test {
 protected:
  ScriptTest() {
    module::start_on(machine.pc());
    module::register_functions(names);
    register_runtime_functions(names);
  }
  std::vector<std::string> run_script(const std::string& source) {
    Program program = load("test.prg", source, Encoding::utf8, names);
    LineConsole console;
    run(program, console);
    return console.lines;
  }
  platform::Machine machine;
  binding::NameTable names;
};

TEST_F(ScriptTest, VariablesLendTheirBytesLiteralsAreFresh) {
  const auto lines = run_script(
      "SHOW(0, 0, \"AB\", 31)\n"
      "buffer := SPACE(4)\n"
      "copy := buffer\n"
      "SAVESCR(0, 0, 0, 1, buffer)\n"  // by value: the variable's own bytes
      "? buffer == \"A\" + CHR(31) + \"B\" + CHR(31), copy == SPACE(4)\n"
      "FOR i := 1 TO 2\n"
      "  SAVESCR(0, 0, 0, 1, \"....\")\n"  // writes into a fresh copy each time
      "  ? SUBSTR(\"....\", 1, 1)\n"
      "NEXT\n");
  EXPECT_EQ(lines, (std::vector<std::string>{".T. .T.", ".", "."}));
}

TEST_F(ScriptTest, ReferencesStoreIntoTheVariable) {
  machine.mouse().set_state({.buttons = 1, .x = 80, .y = 16});
  const auto lines = run_script("r := \"old\"\n? MOUSEKEY(@r, @c), r, c\n");
  EXPECT_EQ(lines, (std::vector<std::string>{"1 2 10"}));
}

// Loads the same loop with two counts, runs each, and compares the
// allocations: a call of a module function allocates nothing, so the
// longer loop may not allocate more than the shorter one.
TEST_F(ScriptTest, ModuleCallsInALoopDoNotAllocate) {
  auto allocations_running = [&](int count) {
    Program program = load("loop.prg",
                           "name := \"Miller, Jane\"\nbuf := SPACE(160)\n"
                           "FOR i := 1 TO " +
                               std::to_string(count) +
                               "\n"
                               "  SHOWFORMAT(i % 25, 10, name, 30, 31)\n"
                               "  SHOW(1, 2, \"a literal longer than a short string\", 7)\n"
                               "  SAVESCR(0, 0, 0, 79, buf)\n"
                               "  BOX(2, 2, 8, 40, \"╔═╗║╝═╚║ \", 30)\n"
                               "  MOUSEKEY(@r, @c)\n"
                               "NEXT\n",
                           Encoding::utf8, names);
    LineConsole console;
    const long before = allocations.load();
    run(program, console);
    return allocations.load() - before;
  };
  const long few = allocations_running(10);
  const long many = allocations_running(10000);
  EXPECT_EQ(many, few);
}

// Loading a typical script needs at most 300 bytes per line at its peak
// (the source text aside), and keeps no more than that.
TEST_F(ScriptTest, LoadingNeedsLittleMemoryPerLine) {
  const auto programs = bench::script_programs();
  const bench::ScriptProgram& typical = programs.back();
  ASSERT_TRUE(typical.load_only);
  const long before = live_bytes.load();
  peak_bytes = before;
  const Program program = load("load.prg", typical.textvid, Encoding::utf8, names);
  const long peak_per_line = (peak_bytes.load() - before) / typical.passes;
  const long kept_per_line = (live_bytes.load() - before) / typical.passes;
  EXPECT_LE(peak_per_line, 300) << peak_per_line << " bytes per line at the peak";
  EXPECT_LE(kept_per_line, peak_per_line);
  EXPECT_EQ(program.variable_names.size(), std::size_t{bench::load_blocks + 4});
}

// No expression keeps its result once its statement is done: 500
// statements that each build a 60,000-byte string need memory for about
// one of them at a time, not for all.
TEST_F(ScriptTest, StatementsKeepNoResults) {
  std::string source;
  for (int i = 0; i < 500; ++i) source += "n := LEN(SPACE(60000) + \"a\") + LEN(SPACE(60000))\n";
  const Program program = load("results.prg", source, Encoding::utf8, names);
  LineConsole console;
  const long before = live_bytes.load();
  peak_bytes = before;
  run(program, console);
  EXPECT_LT(peak_bytes.load() - before, 1L << 20);
}

}  // namespace
}  // namespace textvid::script
