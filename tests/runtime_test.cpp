// The runtime library's functions, called through a vm::Run as scripts
// call them: each family a table of calls and Clipper's documented
// results; errors as the error block sees them (genCode and operation);
// blocks that misbehave inside AEVAL, ASCAN and ASORT; the string and
// array limits.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/context.hpp"
#include "runtime/functions.hpp"
#include "runtime/set.hpp"
#include "values/date.hpp"
#include "vm/run.hpp"
#include "vm_assembler.hpp"

namespace textvid::runtime {
namespace {

using vm::Args;
using vm::Item;
using vm::Run;

// A value as a table writes it, made into an item inside the run.
struct V {
  // Kind says which field carries the value; nil uses none. width and decimals are a number's
  // shape, 10,0 by default, which describe prints after the value.
  enum class Kind { nil, number, string, logical, date, array, block } kind = Kind::nil;
  double number = 0;
  int width = 10, decimals = 0;
  std::string text;
  bool logical = false;
  values::Date day = 0;
  std::vector<V> elements;
  int block = 0;  // index among the test's blocks
};
// A V of the given kind with every other field at its default.
V of(V::Kind kind) {
  V v;
  v.kind = kind;
  return v;
}
// The default shape 10,0 is the one integer results show in the tables, as in "N 3 10,0".
V N(double n, int width = 10, int decimals = 0) {
  V v = of(V::Kind::number);
  v.number = n, v.width = width, v.decimals = decimals;
  return v;
}
V C(std::string text) {
  V v = of(V::Kind::string);
  v.text = std::move(text);
  return v;
}
V L(bool logical) {
  V v = of(V::Kind::logical);
  v.logical = logical;
  return v;
}
// Year 0 stands for the empty date, so D(0, 0, 0) gives an empty date; any other date goes through
// values::date_of.
V D(int year, int month, int day) {
  V v = of(V::Kind::date);
  v.day = year == 0 ? values::empty_date : *values::date_of(year, month, day);
  return v;
}
V A(std::vector<V> elements) {
  V v = of(V::Kind::array);
  v.elements = std::move(elements);
  return v;
}
// Not a block itself but an index that make resolves among the blocks the run's assembly pushed.
V B(int index) {
  V v = of(V::Kind::block);
  v.block = index;
  return v;
}
const V NIL{};

// `N 2.75 13,2`, `C abc`, `L .T.`, `D 20261217`, `{N 1 10,0, U}`, `B`, `O ERROR`, `U`.
std::string describe(const Item& value, int depth = 0) {
  // Numbers print with their own decimals and then their shape: 2 with shape 13,2 gives "N 2.00
  // 13,2". Strings and memos both print as C.
  switch (value.type()) {
    case vm::Type::number: {
      char text[400];
      std::snprintf(text, sizeof text, "N %.*f %u,%u", int{value.decimals()}, value.number(),
                    unsigned{value.width()}, unsigned{value.decimals()});
      return text;
    }
    case vm::Type::string:
    case vm::Type::memo: return "C " + std::string(value.text());
    case vm::Type::logical: return value.logical() ? "L .T." : "L .F.";
    case vm::Type::date: return "D " + values::dtos(value.day());
    case vm::Type::array: {
      // Arrays past four levels print as {...}, so an array that holds itself cannot recurse
      // without end.
      if (depth > 3) return "{...}";
      std::string out = "{";
      for (std::uint32_t i = 0; i < value.array()->size; ++i) {
        out += (i > 0 ? ", " : "") + describe(value.array()->items[i], depth + 1);
      }
      return out + "}";
    }
    case vm::Type::block: return "B";
    case vm::Type::object: return "O " + std::string(value.object()->type->name);
    default: return "U";
  }
}

// A day and time that stand still: 2026-12-17, 01:02:03.45.
class FixedClock final : public Clock {
 public:
  // 3723.45 seconds is 1*3600 + 2*60 + 3.45, the 01:02:03 that TIME gives and the 3723.45 that
  // SECONDS gives.
  values::Date today() const override { return *values::date_of(2026, 12, 17); }
  double seconds() const override { return 3723.45; }
};

// The host: the runtime's context, the test's body, and what the test
// natives saw.
struct Harness : Context {
  // A Context, so the runtime functions find their settings, files and clock through it, with the
  // test's own fields beside them.
  explicit Harness(const Clock& clock) : Context(clock) {}
  std::function<void(Run&, std::span<const Item>)> body;
  std::vector<std::string> errors;  // "error GENCODE OPERATION", as the error block saw them
  std::vector<std::string> notes;   // NOTE's arguments, described
  Item walked;                      // an array the test natives reach
  std::size_t grow_by = 0;          // GROW's elements
  std::string walked_at_end;        // the walked array, described once the run ended
};

// Valid only because every run here has a Harness installed as its context, by run_inside or
// run_program.
Harness& harness_of(Run& run) { return static_cast<Harness&>(context_of(run)); }

// DRIVE(blocks...): runs the test's body inside the run.
void drive(Run& run, Args& args) {
  // The DRIVE call's arguments are the blocks the assembly pushed, passed on in their order.
  std::vector<Item> blocks;
  for (std::uint32_t i = 0; i < args.count(); ++i) blocks.push_back(args[i]);
  harness_of(run).body(run, blocks);
}
// CATCH(genCode, operation): what the error block was given; NIL back.
void catch_error(Run& run, Args& args) {
  // genCode and operation become one line such as "error 1 LEN"; no result is set, so the error
  // block returns NIL as its substitute.
  harness_of(run).errors.push_back("error " + std::to_string(int(args[0].number())) + " " +
                                   std::string(args[1].text()));
}
// NOTE(x...): each argument described; .F. back.
void note(Run& run, Args& args) {
  std::string line;
  // Arguments joined by " | ": a block with x and i noting 10 at position 1 gives "N 10 10,0 | N 1
  // 10,0".
  for (std::uint32_t i = 0; i < args.count(); ++i) line += (i ? " | " : "") + describe(args[i]);
  harness_of(run).notes.push_back(line);
  args.set_result(Item::logical(false));
}
// SHRINK(): the walked array cut to one element; .T. back.
void shrink(Run& run, Args& args) {
  Harness& harness = harness_of(run);
  // Resized through the run's heap, so walked must hold an array from this run.
  run.heap().resize(*harness.walked.array(), 1);
  args.set_result(Item::logical(true));
}
// GROW(): the walked array grown by grow_by NILs (its items move); .F. back.
void grow(Run& run, Args& args) {
  Harness& harness = harness_of(run);
  vm::Array& array = *harness.walked.array();
  run.heap().resize(array, static_cast<std::uint32_t>(array.size + harness.grow_by));
  args.set_result(Item::logical(false));
}

// NOTE's lines so far, and forgets them.
std::vector<std::string> take_notes(Harness& harness) { return std::exchange(harness.notes, {}); }

// Built once: the runtime's functions followed by the five test natives. The same vector links the
// program and starts the run, so a CALL by name reaches the same entry both times.
const std::vector<vm::NativeEntry>& natives() {
  static const std::vector<vm::NativeEntry> all = [] {
    std::vector<vm::NativeEntry> entries = runtime_functions();
    entries.insert(entries.end(), {{"DRIVE", drive},
                                   {"CATCH", catch_error},
                                   {"NOTE", note},
                                   {"SHRINK", shrink},
                                   {"GROW", grow}});
    return entries;
  }();
  return all;
}

// Runs `body` inside a run whose error block records each error and gives
// NIL as its substitute. `blocks` is assembly pushing the blocks the body
// gets, in order. Gives the RunError's text, empty when the run ended well.
std::string run_inside(Harness& harness, const std::string& blocks, int block_count,
                       std::function<void(Run&, std::span<const Item>)> body,
                       vm::Limits limits = {}) {
  // MAIN installs the block {|e| CATCH(e:GENCODE, e:OPERATION)} as the error block and drops
  // ERRORBLOCK's result; then the caller's assembly pushes the blocks and DRIVE receives
  // block_count of them.
  const std::string text = R"(
FUNCTION MAIN 0 0
BLOCK 1 0
PUSH_LOCAL 0
SEND GENCODE 0
PUSH_LOCAL 0
SEND OPERATION 0
CALL CATCH 2
RETURN
END
CALL ERRORBLOCK 1
POP
)" + blocks + "\nCALL DRIVE " +
                           std::to_string(block_count) + "\nPOP\n";
  std::vector<bytecode::Module> modules;
  modules.push_back(vm::testing::Assembler("test.prg").assemble(text));
  const bytecode::Program program = vm::link(std::move(modules), natives());
  // Stored before execute, since DRIVE reads it during the run.
  harness.body = std::move(body);
  std::string error;
  {
    // The run lives in this inner scope so it is gone before returning, while the harness outlives
    // it.
    Run run(program, natives(), limits);
    install(run, harness);
    try {
      run.execute();
    } catch (const vm::RunError& failure) {
      // A RunError ends execute; its text becomes the result instead of failing the test here.
      error = failure.what();
    }
    // Recorded before the clear, so a test can check the walked array even when a BREAK ended the
    // run before its body could.
    harness.walked_at_end = describe(harness.walked);
    harness.walked.clear();  // before the run's heap goes
  }
  return error;
}

// Builds the item in the running VM: strings and arrays on its heap, array elements recursively,
// blocks looked up by index.
Item make(Run& run, std::span<const Item> blocks, const V& v) {
  switch (v.kind) {
    case V::Kind::number:
      return Item::number(v.number, static_cast<std::uint8_t>(v.width),
                          static_cast<std::uint8_t>(v.decimals));
    case V::Kind::string: return run.make_string(v.text);
    case V::Kind::logical: return Item::logical(v.logical);
    case V::Kind::date: return Item::date(v.day);
    case V::Kind::array: {
      Item array = run.make_array(v.elements.size());
      for (std::size_t i = 0; i < v.elements.size(); ++i) {
        array.array()->items[i] = make(run, blocks, v.elements[i]);
      }
      return array;
    }
    case V::Kind::block: return blocks[static_cast<std::size_t>(v.block)];
    case V::Kind::nil: break;
  }
  // nil, and any kind not handled above, becomes the default Item, NIL.
  return Item();
}

// A linear search through natives(); an unknown name throws instead of calling nothing.
const vm::NativeEntry& entry(std::string_view name) {
  for (const vm::NativeEntry& e : natives()) {
    if (e.name == name) return e;
  }
  throw std::invalid_argument("no function " + std::string(name));
}

// Calls the native `name` with `arguments` as the VM would.
Item call(Run& run, std::string_view name, std::vector<Item> arguments) {
  Item result;
  // Args ties the arguments to result; a function that sets no result leaves it NIL.
  Args args(run, arguments.data(), static_cast<std::uint32_t>(arguments.size()), result);
  entry(name).function(run, args);
  return result;
}

// What a call gave: its result described, or the error it raised.
std::string outcome(Run& run, std::span<const Item> blocks, std::string_view name,
                    const std::vector<V>& arguments) {
  Harness& harness = harness_of(run);
  // Cleared first, so only this call's errors count; the first of them stands for the whole call,
  // since its substitute NIL would be the result anyway.
  harness.errors.clear();
  std::vector<Item> items;
  for (const V& v : arguments) items.push_back(make(run, blocks, v));
  const Item result = call(run, name, std::move(items));
  if (!harness.errors.empty()) return harness.errors.front();
  return describe(result);
}

struct Case {
  std::string_view function;
  std::vector<V> arguments;
  std::string expected;
};

// Runs each case inside one run; a failure names the case by its row.
void check(const std::vector<Case>& cases, const std::string& blocks = "", int block_count = 0) {
  FixedClock clock;
  Harness harness(clock);
  const std::string error = run_inside(harness, blocks, block_count, [&](vm::Run& run, auto held) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      EXPECT_EQ(outcome(run, held, cases[i].function, cases[i].arguments), cases[i].expected)
          << "row " << i << ": " << cases[i].function;
    }
  });
  EXPECT_EQ(error, "");
}

// {|x| x}, {|a, b| a > b}, {|a, b, c, d, e, f, g, h, i, j| j}
const char* identity_and_descending = R"(
BLOCK 1 0
PUSH_LOCAL 0
RETURN
END
BLOCK 2 0
PUSH_LOCAL 0
PUSH_LOCAL 1
GT
RETURN
END
BLOCK 10 0
PUSH_LOCAL 9
RETURN
END
)";

TEST(RuntimeTypes, ValtypeEmptyLenEval) {
  // The blocks are those of identity_and_descending: EVAL of B(1) with 2 and 1 is 2 > 1, .T., and
  // B(2) gives its tenth parameter. LEN of a non-string, non-array raises genCode 1, EVAL of a
  // non-block genCode 13.
  check(
      {
          {"VALTYPE", {N(1)}, "C N"},
          {"VALTYPE", {C("a")}, "C C"},
          {"VALTYPE", {NIL}, "C U"},
          {"VALTYPE", {L(true)}, "C L"},
          {"VALTYPE", {D(2026, 12, 17)}, "C D"},
          {"VALTYPE", {A({})}, "C A"},
          {"VALTYPE", {B(0)}, "C B"},
          {"VALTYPE", {}, "C U"},
          {"EMPTY", {C("")}, "L .T."},
          {"EMPTY", {C(" \t\r\n")}, "L .T."},
          {"EMPTY", {C("  a")}, "L .F."},
          {"EMPTY", {N(0, 13, 2)}, "L .T."},
          {"EMPTY", {N(0.01, 13, 2)}, "L .F."},
          {"EMPTY", {NIL}, "L .T."},
          {"EMPTY", {L(false)}, "L .T."},
          {"EMPTY", {L(true)}, "L .F."},
          {"EMPTY", {D(0, 0, 0)}, "L .T."},
          {"EMPTY", {D(2026, 1, 1)}, "L .F."},
          {"EMPTY", {A({})}, "L .T."},
          {"EMPTY", {A({NIL})}, "L .F."},
          {"EMPTY", {B(0)}, "L .F."},
          {"LEN", {C("abc")}, "N 3 10,0"},
          {"LEN", {C("")}, "N 0 10,0"},
          {"LEN", {A({N(1), N(2)})}, "N 2 10,0"},
          {"LEN", {N(5)}, "error 1 LEN"},
          {"LEN", {NIL}, "error 1 LEN"},
          {"EVAL", {B(0), C("x")}, "C x"},
          {"EVAL", {B(1), N(2), N(1)}, "L .T."},
          {"EVAL",
           {B(2), N(1), N(2), N(3), N(4), N(5), N(6), N(7), N(8), N(9), N(10)},
           "N 10 10,0"},
          {"EVAL", {N(5)}, "error 13 EVAL"},
      },
      identity_and_descending, 3);
}

TEST(RuntimeStrings, CutSearchTrimCase) {
  // A negative start counts from the end: -3 of "hello" starts at l, giving "llo". A NIL length
  // reads to the end. STUFF with a number as its string gives an empty string, not an error.
  check({
      {"SUBSTR", {C("hello"), N(2), N(3)}, "C ell"},
      {"SUBSTR", {C("hello"), N(-3)}, "C llo"},
      {"SUBSTR", {C("hello"), N(10)}, "C "},
      {"SUBSTR", {C("hello"), N(2), NIL}, "C ello"},
      {"SUBSTR", {N(5), N(1)}, "error 1 SUBSTR"},
      {"SUBSTR", {C("a"), C("1")}, "error 1 SUBSTR"},
      {"SUBSTR", {C("a"), N(1), C("1")}, "error 1 SUBSTR"},
      {"LEFT", {C("ABCDEF"), N(3)}, "C ABC"},
      {"LEFT", {C("abc"), N(-1)}, "C "},
      {"LEFT", {N(1), N(1)}, "error 1 LEFT"},
      {"RIGHT", {C("ABCDEF"), N(3)}, "C DEF"},
      {"RIGHT", {C("ABC"), NIL}, "error 1 RIGHT"},
      {"AT", {C("b"), C("abcb")}, "N 2 10,0"},
      {"AT", {C(""), C("abc")}, "N 0 10,0"},
      {"AT", {N(1), C("a")}, "error 1 AT"},
      {"RAT", {C("a"), C("banana")}, "N 6 10,0"},
      {"RAT", {C("a"), NIL}, "error 1 RAT"},
      {"LTRIM", {C("  ab ")}, "C ab "},
      {"RTRIM", {C("  ab ")}, "C   ab"},
      {"TRIM", {C("  ab ")}, "C   ab"},
      {"ALLTRIM", {C("  ab ")}, "C ab"},
      {"TRIM", {N(1)}, "error 1 TRIM"},
      {"UPPER", {C("aBc1")}, "C ABC1"},
      {"LOWER", {C("aBc1")}, "C abc1"},
      {"UPPER", {NIL}, "error 1 UPPER"},
      {"STUFF", {C("ABCDEF"), N(2), N(3), C("xyz")}, "C AxyzEF"},
      {"STUFF", {C("ABCDEF"), N(2), N(0), C("-")}, "C A-BCDEF"},
      {"STUFF", {N(1), N(2), N(3), C("xyz")}, "C "},
      {"STRTRAN", {C("aXbXc"), C("X"), C("--")}, "C a--b--c"},
      {"STRTRAN", {C("aXbXc"), C("X")}, "C abc"},
      {"STRTRAN", {C("aXbXc"), C("X"), C("-"), N(2)}, "C aXb-c"},
      {"STRTRAN", {C("aXbXc"), C("X"), C("-"), N(1), N(1)}, "C a-bXc"},
      {"STRTRAN", {C("abc"), N(1)}, "error 1 STRTRAN"},
  });
}

TEST(RuntimeStrings, MakePadCharacterClasses) {
  // CHR keeps the low byte: 321 - 256 = 65, "A". PADL formats 42 by its width 3 as " 42" before
  // padding to 5 with stars. DESCEND of "A" is 256 - 65 = 191, BFh. Non-character values make
  // ISALPHA .F. rather than an error.
  check({
      {"SPACE", {N(3)}, "C    "},
      {"SPACE", {N(-1)}, "C "},
      {"SPACE", {C("3")}, "error 1 SPACE"},
      {"REPLICATE", {C("ab"), N(3)}, "C ababab"},
      {"REPLICATE", {C("ab"), N(0)}, "C "},
      {"REPLICATE", {N(1), N(3)}, "error 1 REPLICATE"},
      {"PADL", {C("ab"), N(5)}, "C    ab"},
      {"PADR", {C("ab"), N(5), C("*")}, "C ab***"},
      {"PADC", {C("ab"), N(5)}, "C  ab  "},
      {"PADR", {C("abcdef"), N(3)}, "C abc"},
      {"PADR", {D(2026, 12, 17), N(10)}, "C 12/17/26  "},
      {"PADL", {N(42, 3, 0), N(5), C("*")}, "C ** 42"},
      {"PADL", {NIL, N(3)}, "C "},
      {"PADL", {C("ab"), C("5")}, "C "},
      {"CHR", {N(65)}, "C A"},
      {"CHR", {N(321)}, "C A"},
      {"CHR", {C("A")}, "error 1 CHR"},
      {"ASC", {C("ABC")}, "N 65 10,0"},
      {"ASC", {C("")}, "N 0 10,0"},
      {"ASC", {N(65)}, "error 1 ASC"},
      {"ISALPHA", {C("a1")}, "L .T."},
      {"ISALPHA", {C("1a")}, "L .F."},
      {"ISALPHA", {N(1)}, "L .F."},
      {"ISDIGIT", {C("1a")}, "L .T."},
      {"ISUPPER", {C("Ab")}, "L .T."},
      {"ISLOWER", {C("Ab")}, "L .F."},
      {"ISLOWER", {C("")}, "L .F."},
      {"SOUNDEX", {C("Robert")}, "C R163"},
      {"SOUNDEX", {C("Tymczak")}, "C T522"},
      {"SOUNDEX", {N(1)}, "error 1 SOUNDEX"},
      {"DESCEND", {C("A")}, "C \xBF"},
      {"DESCEND", {N(5, 10, 0)}, "N -5 10,0"},
      {"DESCEND", {L(true)}, "L .F."},
      {"DESCEND", {D(2026, 12, 17)}, "N 2770416 10,0"},
      {"DESCEND", {NIL}, "U"},
  });
}

TEST(RuntimeStrings, MemoLines) {
  check({
      {"MEMOLINE", {C("abc def ghi"), N(5), N(2)}, "C def  "},
      {"MEMOLINE", {C("abc def ghi"), N(5)}, "C abc  "},
      {"MEMOLINE", {N(1), N(5)}, "C "},
      {"MLCOUNT", {C("abc def ghi"), N(5)}, "N 3 10,0"},
      {"MLCOUNT", {C("")}, "N 0 10,0"},
      {"MLCOUNT", {NIL}, "N 0 10,0"},
      {"MLPOS", {C("abc def ghi"), N(5), N(2)}, "N 5 10,0"},
      {"HARDCR", {C("a\x8D\nb")}, "C a\r\nb"},
      {"HARDCR", {N(1)}, "error 1 HARDCR"},
      {"MEMOTRAN", {C("a\r\nb\x8D\nc")}, "C a;b c"},
      {"MEMOTRAN", {C("a\r\nb"), C("|")}, "C a|b"},
      {"MEMOTRAN", {NIL}, "C "},
  });
}

TEST(RuntimeStrings, NumbersAsTextAndBack) {
  // STR's default width 10 puts nine spaces before 5. A number too wide for its width shows stars:
  // 123 in 2 gives "**". -1.5 in width 4 rounds to -2. A 401-digit string is too big for VAL and
  // raises genCode 4.
  check({
      {"STR", {N(5)}, "C          5"},
      {"STR", {N(12.5, 13, 1), N(6), N(2)}, "C  12.50"},
      {"STR", {N(123), N(2)}, "C **"},
      {"STR", {N(-1.5, 13, 1), N(4)}, "C   -2"},
      {"STR", {C("5")}, "error 1 STR"},
      {"STR", {N(5), C("3")}, "error 1 STR"},
      {"STRZERO", {N(5), N(3)}, "C 005"},
      {"STRZERO", {N(-5), N(4)}, "C -005"},
      {"STRZERO", {NIL}, "error 1 STRZERO"},
      {"VAL", {C("12.50")}, "N 12.50 6,2"},
      {"VAL", {C("  -7")}, "N -7 3,0"},
      {"VAL", {N(5)}, "error 1 VAL"},
      {"VAL", {C("1" + std::string(400, '0'))}, "error 4 VAL"},
      {"TRANSFORM", {N(123.456, 13, 3), C("999.99")}, "C 123.46"},
      {"TRANSFORM", {C("abc"), C("@!")}, "C ABC"},
      {"TRANSFORM", {L(true), C("Y")}, "C Y"},
      {"TRANSFORM", {D(2026, 12, 17), C("@E")}, "C 17/12/26"},
      {"TRANSFORM", {NIL, C("")}, "C "},
      {"TRANSFORM", {A({}), C("")}, "error 1 TRANSFORM"},
      {"TRANSFORM", {N(5), N(5)}, "error 1 TRANSFORM"},
  });
}

// No string passes 65535 bytes: a result that would is String overflow
// (genCode 3), whose substitute (NIL here) becomes the result.
TEST(RuntimeStrings, ResultsPastTheLongestStringAreStringOverflow) {
  // Strings of exactly 65535 bytes are allowed, as LEN shows; each case below asks for one byte or
  // more past it.
  FixedClock clock;
  Harness harness(clock);
  const std::string error = run_inside(harness, "", 0, [&](vm::Run& run, auto blocks) {
    const Item longest = call(run, "SPACE", {Item::integer(65535)});
    EXPECT_EQ(describe(call(run, "LEN", {longest})), "N 65535 10,0");
    // REPLICATE of "ab" 32768 times would be 65536 bytes, one past the longest string.
    const std::vector<Case> cases = {
        {"SPACE", {N(65536)}, "error 3 SPACE"},
        {"REPLICATE", {C("ab"), N(32768)}, "error 3 REPLICATE"},
        {"PADR", {C("a"), N(65536)}, "error 3 PADR"},
        {"STR", {N(1), N(65536)}, "error 3 STR"},
    };
    for (const Case& row : cases) {
      EXPECT_EQ(outcome(run, blocks, row.function, row.arguments), row.expected) << row.function;
    }
    // One byte more than the longest string, by STUFF and STRTRAN.
    harness.errors.clear();
    // The longest string with "x" inserted would be 65536 bytes; the substitute NIL becomes
    // STUFF's result, described as U.
    EXPECT_EQ(describe(call(run, "STUFF",
                            {longest, Item::integer(1), Item::integer(0), run.make_string("x")})),
              "U");
    EXPECT_EQ(harness.errors, (std::vector<std::string>{"error 3 STUFF"}));
    harness.errors.clear();
    const Item text = call(run, "REPLICATE", {run.make_string("a"), Item::integer(40000)});
    // 40000 a's each replaced by bb would make 80000 bytes.
    call(run, "STRTRAN", {text, run.make_string("a"), run.make_string("bb")});
    EXPECT_EQ(harness.errors, (std::vector<std::string>{"error 3 STRTRAN"}));
  });
  EXPECT_EQ(error, "");
}

TEST(RuntimeNumbers, ShapesAndDocumentedResults) {
  // MIN and MAX return the chosen argument with its own shape. ROUND rounds halves away from zero
  // (2.5 to 3, -2.5 to -3) and gets 2.68 for 2.675; with 2 decimals the result takes shape 13,2.
  // MOD takes the divisor's sign: MOD(-3, 2) is 1 and MOD(1, -3) is -2. A negative root gives
  // 0.00, not an error.
  check({
      {"INT", {N(5.7, 13, 1)}, "N 5 10,0"},
      {"INT", {N(-5.7, 13, 1)}, "N -5 10,0"},
      {"INT", {C("5")}, "error 1 INT"},
      {"ABS", {N(-3.25, 5, 2)}, "N 3.25 5,2"},
      {"ABS", {NIL}, "error 1 ABS"},
      {"MIN", {N(1), N(2, 13, 2)}, "N 1 10,0"},
      {"MAX", {N(1), N(2, 13, 2)}, "N 2.00 13,2"},
      {"MAX", {D(2026, 1, 1), D(2025, 1, 1)}, "D 20260101"},
      {"MIN", {D(2026, 1, 1), D(2025, 1, 1)}, "D 20250101"},
      {"MIN", {N(1), C("a")}, "error 1 MIN"},
      {"MAX", {N(1), D(2025, 1, 1)}, "error 1 MAX"},
      {"ROUND", {N(10.556, 13, 3), N(2)}, "N 10.56 13,2"},
      {"ROUND", {N(2.675, 13, 3), N(2)}, "N 2.68 13,2"},
      {"ROUND", {N(2.5, 13, 1), N(0)}, "N 3 10,0"},
      {"ROUND", {N(-2.5, 13, 1), N(0)}, "N -3 10,0"},
      {"ROUND", {N(2, 10, 0), N(2)}, "N 2.00 13,2"},
      {"ROUND", {N(1250), N(-2)}, "N 1300 10,0"},
      {"ROUND", {N(1), NIL}, "error 1 ROUND"},
      {"MOD", {N(3), N(2)}, "N 1 10,0"},
      {"MOD", {N(3), N(-2)}, "N -1 10,0"},
      {"MOD", {N(-3), N(2)}, "N 1 10,0"},
      {"MOD", {N(-1), N(3)}, "N 2 10,0"},
      {"MOD", {N(1), N(-3)}, "N -2 10,0"},
      {"MOD", {N(3), N(0)}, "error 5 MOD"},
      {"MOD", {N(3), C("2")}, "error 1 MOD"},
      {"LOG", {N(10)}, "N 2.30 13,2"},
      {"LOG", {N(0)}, "error 4 LOG"},
      {"LOG", {N(-1)}, "error 4 LOG"},
      {"EXP", {N(0)}, "N 1.00 13,2"},
      {"EXP", {N(1000)}, "error 4 EXP"},
      {"SQRT", {N(16)}, "N 4.00 13,2"},
      {"SQRT", {N(-4)}, "N 0.00 13,2"},
      {"SQRT", {C("4")}, "error 1 SQRT"},
  });
}

TEST(RuntimeDates, PartsNamesAndText) {
  // The fixed clock gives today and the time. Two-digit years land in the 1900s, the epoch the
  // next test finds set at first, so "12/17/26" reads as 1926. 02/30 does not exist and gives the
  // empty date, shown as D and eight blanks. DOW counts Thursday as 5.
  check({
      {"DATE", {}, "D 20261217"},
      {"TIME", {}, "C 01:02:03"},
      {"SECONDS", {}, "N 3723.45 10,2"},
      {"CTOD", {C("12/17/26")}, "D 19261217"},
      {"CTOD", {C("02/30/26")}, "D         "},
      {"CTOD", {N(1)}, "error 1 CTOD"},
      {"DTOC", {D(2026, 12, 17)}, "C 12/17/26"},
      {"DTOC", {D(0, 0, 0)}, "C   /  /  "},
      {"DTOC", {C("12/17/26")}, "error 1 DTOC"},
      {"DTOS", {D(2026, 12, 17)}, "C 20261217"},
      {"DTOS", {N(1)}, "error 1 DTOS"},
      {"STOD", {C("20261217")}, "D 20261217"},
      {"STOD", {C("2026")}, "D         "},
      {"STOD", {NIL}, "D         "},
      {"DAY", {D(2026, 12, 17)}, "N 17 3,0"},
      {"MONTH", {D(2026, 12, 17)}, "N 12 3,0"},
      {"YEAR", {D(2026, 12, 17)}, "N 2026 5,0"},
      {"DOW", {D(2026, 12, 17)}, "N 5 3,0"},
      {"DAY", {D(0, 0, 0)}, "N 0 3,0"},
      {"DAY", {N(1)}, "error 1 DAY"},
      {"YEAR", {C("2026")}, "error 1 YEAR"},
      {"CDOW", {D(2026, 12, 17)}, "C Thursday"},
      {"CMONTH", {D(2026, 12, 17)}, "C December"},
      {"CDOW", {D(0, 0, 0)}, "C "},
      {"CMONTH", {NIL}, "error 1 CMONTH"},
  });
}

// SET() and __SETCENTURY() in order: each gives the old value and keeps
// the new one, which the date and number functions then read, and which
// the VM's operators see through the run.
TEST(RuntimeDates, SetChangesWhatTheFunctionsRead) {
  // SET takes its setting as a number, and N takes a double.
  const double date_format = static_cast<double>(SetNumber::DATEFORMAT);
  const double epoch = static_cast<double>(SetNumber::EPOCH);
  const double decimals = static_cast<double>(SetNumber::DECIMALS);
  const double exact = static_cast<double>(SetNumber::EXACT);
  const double fixed = static_cast<double>(SetNumber::FIXED);
  // Rows depend on the ones before. A four-digit pattern turns the century on, so the first
  // __SETCENTURY() reads .T.; turning it off shortens the pattern to dd.mm.yy. Epoch 1950 puts 49
  // in 2049 and 50 in 1950. DECIMALS 99 reads back as 15. EXACT and setting 11 take a logical or
  // an ON/OFF string but keep their value when given a number. Unknown settings 38 and 99, or a
  // name for a number, give NIL. _DFSET takes the pattern for the century in force.
  check({
      {"SET", {N(date_format), C("dd.mm.yyyy")}, "C mm/dd/yy"},
      {"__SETCENTURY", {}, "L .T."},
      {"DTOC", {D(2026, 12, 17)}, "C 17.12.2026"},
      {"__SETCENTURY", {L(false)}, "L .T."},
      {"SET", {N(date_format)}, "C dd.mm.yy"},
      {"DTOC", {D(2026, 12, 17)}, "C 17.12.26"},
      {"__SETCENTURY", {C("on")}, "L .F."},
      {"SET", {N(epoch), N(1950)}, "N 1900 10,0"},
      {"CTOD", {C("01.01.49")}, "D 20490101"},
      {"CTOD", {C("01.01.50")}, "D 19500101"},
      {"SET", {N(decimals), N(4)}, "N 2 10,0"},
      {"LOG", {N(10)}, "N 2.3026 15,4"},
      {"SET", {N(decimals), N(99)}, "N 4 10,0"},
      {"SET", {N(decimals)}, "N 15 10,0"},
      {"SET", {N(exact), C("ON")}, "L .F."},
      {"ASCAN", {A({C("abc")}), C("ab")}, "N 0 10,0"},
      {"SET", {N(exact), L(false)}, "L .T."},
      {"ASCAN", {A({C("abc")}), C("ab")}, "N 1 10,0"},
      {"SET", {N(exact), N(1)}, "L .F."},
      {"SET", {N(exact)}, "L .F."},
      {"SET", {N(fixed), L(true)}, "L .F."},
      {"VAL", {C("1.5")}, "N 1.500000000000000 19,15"},
      {"SET", {N(99), N(1)}, "U"},
      {"SET", {N(38), N(1)}, "U"},
      // Settings kept for the layers that act on them, by their types.
      {"SET", {N(11)}, "L .F."},
      {"SET", {N(11), L(true)}, "L .F."},
      {"SET", {N(11), N(5)}, "L .T."},
      {"SET", {N(11), C("off")}, "L .T."},
      {"SET", {N(11)}, "L .F."},
      {"SET", {N(20), C("PRINTER")}, "C SCREEN"},
      {"SET", {N(20), L(true)}, "C PRINTER"},
      {"SET", {N(20)}, "C PRINTER"},
      {"SET", {N(16), N(0)}, "N 1 10,0"},
      {"SET", {N(16)}, "N 0 10,0"},
      {"SET", {N(15)}, "C W/N,N/W,N,N,N/W"},
      {"SET", {C("EXACT")}, "U"},
      // SET DATE BRITISH: the pattern for the century in force, which stays.
      {"_DFSET", {C("dd/mm/yyyy"), C("dd/mm/yy")}, "U"},
      {"DTOC", {D(2026, 12, 17)}, "C 17/12/2026"},
      {"__SETCENTURY", {L(false)}, "L .T."},
      {"_DFSET", {C("yyyy.mm.dd"), C("yy.mm.dd")}, "U"},
      {"DTOC", {D(2026, 12, 17)}, "C 26.12.17"},
      {"__SETCENTURY", {L(true)}, "L .F."},
      {"DTOC", {D(2026, 12, 17)}, "C 2026.12.17"},
      {"_DFSET", {N(1), N(2)}, "U"},
      {"SET", {N(date_format)}, "C yyyy.mm.dd"},
  });
}

TEST(RuntimeDates, TheSystemClockTellsADayAndATimeOfDay) {
  // The real clock, so only ranges can be checked: a year from 2000 and seconds within one day.
  const Clock& clock = system_clock();
  EXPECT_GE(values::year(clock.today()), 2000);
  EXPECT_GE(clock.seconds(), 0.0);
  EXPECT_LT(clock.seconds(), 86400.0);
}

TEST(RuntimeDates, SetReachesTheRunsOperatorsAndNamesItsConstants) {
  FixedClock clock;
  Harness harness(clock);
  const std::string error = run_inside(harness, "", 0, [&](vm::Run& run, auto) {
    // Settings 1, 3 and 11, which the checks below show to be EXACT, DECIMALS and DELETED, reach
    // the run's own fields or the context's kept values.
    call(run, "SET", {Item::integer(1), Item::logical(true)});
    call(run, "SET", {Item::integer(3), Item::integer(5)});
    call(run, "SET", {Item::integer(11), Item::logical(true)});
    EXPECT_TRUE(run.exact);
    EXPECT_EQ(run.decimals, 5);
    EXPECT_TRUE(static_cast<Context&>(harness).kept(SetNumber::DELETED).logical);
  });
  EXPECT_EQ(error, "");
  EXPECT_EQ(set_constant_name(SetNumber::EXACT), "_SET_EXACT");
  EXPECT_EQ(set_constant_name(SetNumber::EPOCH), "_SET_EPOCH");
  EXPECT_EQ(set_number(4), SetNumber::DATEFORMAT);
  EXPECT_EQ(set_number(37), SetNumber::MCENTER);
  EXPECT_EQ(set_constant_name(SetNumber::MCENTER), "_SET_MCENTER");
  // Zero, 38, a fraction and a negative number are no setting.
  for (const double outside : {0.0, 38.0, 1.5, -1.0}) EXPECT_EQ(set_number(outside), std::nullopt);
}

// The blocks of the array tests, in this order.
const char* array_blocks = R"(
; 0 {|x| x}
BLOCK 1 0
PUSH_LOCAL 0
RETURN
END
; 1 {|a, b| a > b}
BLOCK 2 0
PUSH_LOCAL 0
PUSH_LOCAL 1
GT
RETURN
END
; 2 {|x| x = 2}
BLOCK 1 0
PUSH_LOCAL 0
PUSH_INT 2
EQ
RETURN
END
; 3 {|x, i| NOTE(x, i)}
BLOCK 2 0
PUSH_LOCAL 0
PUSH_LOCAL 1
CALL NOTE 2
RETURN
END
; 4 {|a, b| SHRINK()}
BLOCK 2 0
CALL SHRINK 0
RETURN
END
; 5 {|x, i| GROW(), NOTE(x, i)}
BLOCK 2 0
CALL GROW 0
POP
PUSH_LOCAL 0
PUSH_LOCAL 1
CALL NOTE 2
RETURN
END
; 6 {|a, b| BREAK(a)}
BLOCK 2 0
PUSH_LOCAL 0
BREAK
END
; 7 {|a, b| a[1] < b[1]}
BLOCK 2 0
PUSH_LOCAL 0
PUSH_INT 1
ARRAY_GET
PUSH_LOCAL 1
PUSH_INT 1
ARRAY_GET
LT
RETURN
END
; 8 {|a, b| 1 + "a"}: an error the error block substitutes NIL for
BLOCK 2 0
PUSH_INT 1
PUSH_STR a
ADD
RETURN
END
; 9 {|x, i| NOTE(x, i), SHRINK()}
BLOCK 2 0
PUSH_LOCAL 0
PUSH_LOCAL 1
CALL NOTE 2
POP
CALL SHRINK 0
RETURN
END
; 10 {|a, b| NOTE(), .T.}: no order at all
BLOCK 2 0
CALL NOTE 0
POP
PUSH_TRUE
RETURN
END
)";
// Must equal the number of BLOCKs in array_blocks, as DRIVE is called with this many arguments.
constexpr int array_block_count = 11;

TEST(RuntimeArrays, DocumentedResults) {
  const V one_two_three = A({N(1), N(2), N(3)});
  // make builds a new one_two_three for each row, so ADEL, AINS and AFILL rows do not see each
  // other's changes. ASORT of mixed types puts numbers, then dates, strings and logicals; given a
  // start of 2 and a count of 3 it orders only elements 2 to 4. ASCAN finds "abc" for "ab" while
  // EXACT is off. ACOPY's fifth argument is the target position: 1 and 2 copied from 3 on.
  check(
      {
          {"ARRAY", {N(2), N(3)}, "{{U, U, U}, {U, U, U}}"},
          {"ARRAY", {N(0)}, "{}"},
          {"ARRAY", {N(2), N(0)}, "{{}, {}}"},
          {"ARRAY", {N(-1)}, "error 2 ARRAY"},
          {"ARRAY", {N(65536)}, "error 2 ARRAY"},
          {"ARRAY", {N(2), N(65536)}, "error 2 ARRAY"},
          {"ARRAY", {C("2")}, "error 1 ARRAY"},
          {"ARRAY", {}, "error 1 ARRAY"},
          {"AADD", {A({N(1)}), C("x")}, "C x"},
          {"AADD", {NIL, C("x")}, "error 1 AADD"},
          {"ASIZE", {A({N(1), N(2)}), N(3)}, "{N 1 10,0, N 2 10,0, U}"},
          {"ASIZE", {A({N(1), N(2)}), N(1)}, "{N 1 10,0}"},
          {"ASIZE", {A({N(1)}), N(-1)}, "{}"},
          {"ASIZE", {A({N(1)}), N(65536)}, "error 2 ASIZE"},
          {"ASIZE", {N(1), N(1)}, "error 1 ASIZE"},
          {"ADEL", {one_two_three, N(2)}, "{N 1 10,0, N 3 10,0, U}"},
          {"ADEL", {one_two_three, N(4)}, "{N 1 10,0, N 2 10,0, N 3 10,0}"},
          {"ADEL", {NIL, N(1)}, "U"},
          {"AINS", {one_two_three, N(2)}, "{N 1 10,0, U, N 2 10,0}"},
          {"AINS", {one_two_three, N(1)}, "{U, N 1 10,0, N 2 10,0}"},
          {"AINS", {one_two_three, N(0)}, "{N 1 10,0, N 2 10,0, N 3 10,0}"},
          {"AFILL", {one_two_three, N(0), N(2)}, "{N 1 10,0, N 0 10,0, N 0 10,0}"},
          {"AFILL", {one_two_three, N(0), N(2), N(1)}, "{N 1 10,0, N 0 10,0, N 3 10,0}"},
          {"AFILL", {one_two_three, C("z")}, "{C z, C z, C z}"},
          {"ASCAN", {one_two_three, N(2)}, "N 2 10,0"},
          {"ASCAN", {one_two_three, N(2), N(3)}, "N 0 10,0"},
          {"ASCAN", {one_two_three, N(3), N(1), N(2)}, "N 0 10,0"},
          {"ASCAN", {one_two_three, B(2)}, "N 2 10,0"},
          {"ASCAN", {A({C("abc")}), C("ab")}, "N 1 10,0"},
          {"ASCAN", {A({N(1), C("1")}), C("1")}, "N 2 10,0"},
          {"ASCAN", {A({N(1), NIL}), NIL}, "N 2 10,0"},
          {"ASCAN", {N(5), N(5)}, "N 0 10,0"},
          {"AEVAL", {one_two_three, B(0)}, "{N 1 10,0, N 2 10,0, N 3 10,0}"},
          {"AEVAL", {one_two_three, N(1)}, "error 1 AEVAL"},
          {"AEVAL", {NIL, B(0)}, "error 1 AEVAL"},
          {"ASORT", {A({N(3), N(1), N(2)})}, "{N 1 10,0, N 2 10,0, N 3 10,0}"},
          {"ASORT", {A({N(3), N(1), N(2)}), NIL, NIL, B(1)}, "{N 3 10,0, N 2 10,0, N 1 10,0}"},
          {"ASORT",
           {A({N(5), N(4), N(3), N(2), N(1)}), N(2), N(3)},
           "{N 5 10,0, N 2 10,0, N 3 10,0, N 4 10,0, N 1 10,0}"},
          {"ASORT",
           {A({C("b"), N(2), L(true), D(2026, 1, 1), C("a"), N(1), L(false)})},
           "{N 1 10,0, N 2 10,0, D 20260101, C a, C b, L .F., L .T.}"},
          {"ASORT",
           {A({A({N(2), C("a")}), A({N(1), C("b")}), A({N(2), C("c")}), A({N(1), C("d")})}), NIL,
            NIL, B(7)},
           "{{N 1 10,0, C b}, {N 1 10,0, C d}, {N 2 10,0, C a}, {N 2 10,0, C c}}"},
          {"ASORT", {NIL}, "U"},
          {"ACLONE", {A({N(1), A({N(2), C("x")})})}, "{N 1 10,0, {N 2 10,0, C x}}"},
          {"ACLONE", {N(5)}, "U"},
          {"ACOPY", {one_two_three, A({N(0), N(0)}), N(2)}, "{N 2 10,0, N 3 10,0}"},
          {"ACOPY",
           {one_two_three, A({N(0), N(0), N(0), N(0)}), N(1), N(2), N(3)},
           "{N 0 10,0, N 0 10,0, N 1 10,0, N 2 10,0}"},
          {"ACOPY", {N(1), A({N(0)})}, "{N 0 10,0}"},
      },
      array_blocks, array_block_count);
}

// Runs `body` with the array blocks and a fresh harness.
std::string with_array_blocks(Harness& harness,
                              std::function<void(vm::Run&, std::span<const Item>)> body) {
  return run_inside(harness, array_blocks, array_block_count, std::move(body));
}

// Integers made with Item::integer, which describe shows with shape 10,0.
Item numbers(vm::Run& run, std::initializer_list<int> values) {
  Item array = run.make_array(values.size());
  std::uint32_t i = 0;
  for (const int v : values) array.array()->items[i++] = Item::integer(v);
  return array;
}

TEST(RuntimeArrays, AevalPassesEachElementAndItsPosition) {
  FixedClock clock;
  Harness harness(clock);
  const std::string error = with_array_blocks(harness, [&](vm::Run& run, auto blocks) {
    // Block 3 notes each element with its position, 1-based.
    call(run, "AEVAL", {numbers(run, {10, 20, 30}), blocks[3]});
    EXPECT_EQ(take_notes(harness),
              (std::vector<std::string>{"N 10 10,0 | N 1 10,0", "N 20 10,0 | N 2 10,0",
                                        "N 30 10,0 | N 3 10,0"}));
    // Start 2, count 1: only the second element.
    call(run, "AEVAL", {numbers(run, {10, 20, 30}), blocks[3], Item::integer(2), Item::integer(1)});
    EXPECT_EQ(take_notes(harness), (std::vector<std::string>{"N 20 10,0 | N 2 10,0"}));
  });
  EXPECT_EQ(error, "");
}

TEST(RuntimeArrays, AaddAppendsUpToTheLongestArray) {
  FixedClock clock;
  Harness harness(clock);
  const std::string error = with_array_blocks(harness, [&](vm::Run& run, auto) {
    const Item array = numbers(run, {1});
    call(run, "AADD", {array, run.make_string("x")});
    EXPECT_EQ(describe(array), "{N 1 10,0, C x}");
    // 65535 elements is the longest array; one more through AADD raises genCode 2, gives NIL and
    // leaves the size alone.
    const Item full = call(run, "ARRAY", {Item::integer(65535)});
    EXPECT_EQ(describe(call(run, "AADD", {full, Item::integer(1)})), "U");
    EXPECT_EQ(harness.errors, (std::vector<std::string>{"error 2 AADD"}));
    EXPECT_EQ(full.array()->size, 65535u);
  });
  EXPECT_EQ(error, "");
}

// Blocks that change the array they are walking over: each element is
// read afresh, so growing (which moves the items) and shrinking leave
// nothing dangling; the sanitizers judge.
TEST(RuntimeArrays, BlocksThatResizeTheArrayTheyWalk) {
  FixedClock clock;
  Harness harness(clock);
  const std::string error = with_array_blocks(harness, [&](vm::Run& run, auto blocks) {
    harness.walked = numbers(run, {1, 2, 3});
    harness.grow_by = 100;
    // Block 5 grows the array by 100 on each of its three calls, 3 + 3*100 = 303, yet the walk
    // still notes only the three elements there at first.
    call(run, "AEVAL", {harness.walked, blocks[5]});
    EXPECT_EQ(take_notes(harness),
              (std::vector<std::string>{"N 1 10,0 | N 1 10,0", "N 2 10,0 | N 2 10,0",
                                        "N 3 10,0 | N 3 10,0"}));
    EXPECT_EQ(harness.walked.array()->size, 303u);

    harness.walked = numbers(run, {1, 2, 3});
    // Block 9 cuts the array to one element after noting the first, so the walk ends there.
    call(run, "AEVAL", {harness.walked, blocks[9]});
    EXPECT_EQ(take_notes(harness), (std::vector<std::string>{"N 1 10,0 | N 1 10,0"}));

    harness.walked = numbers(run, {1, 2, 3});
    // NOTE gives .F., so no element matches and all three are visited.
    EXPECT_EQ(describe(call(run, "ASCAN", {harness.walked, blocks[5]})), "N 0 10,0");
    EXPECT_EQ(take_notes(harness).size(), 3u);

    harness.walked = numbers(run, {5, 3, 9, 1, 7, 2, 8, 4, 6, 0});
    call(run, "ASORT", {harness.walked, Item(), Item(), blocks[4]});
    EXPECT_EQ(harness.walked.array()->size, 1u);
    harness.walked = numbers(run, {5, 3, 9, 1});
    harness.grow_by = 1000;
    // Each comparison grows the array by 1000 and notes once, so the final size is 4 plus 1000
    // times the number of notes.
    call(run, "ASORT", {harness.walked, Item(), Item(), blocks[5]});
    EXPECT_EQ(harness.walked.array()->size, 4u + 1000u * take_notes(harness).size());
  });
  EXPECT_EQ(error, "");
}

// A block with no order at all still ends the sort within n log n calls,
// every element kept.
TEST(RuntimeArrays, AsortIsBoundedWhateverTheBlockAnswers) {
  FixedClock clock;
  Harness harness(clock);
  const std::string error = with_array_blocks(harness, [&](vm::Run& run, auto blocks) {
    Item array = call(run, "ARRAY", {Item::integer(1000)});
    for (std::uint32_t i = 0; i < 1000; ++i) array.array()->items[i] = Item::integer(int(i));
    // Block 10 notes once per comparison, so the notes count the calls; 1000 * 10 is about n log2
    // n for n = 1000.
    call(run, "ASORT", {array, Item(), Item(), blocks[10]});
    EXPECT_LE(take_notes(harness).size(), 1000u * 10u);
    // Each number 0 to 999 marked where it now lies; 1000 marks means none was lost or doubled.
    std::vector<bool> seen(1000);
    for (std::uint32_t i = 0; i < 1000; ++i)
      seen[std::size_t(array.array()->items[i].number())] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 1000);
    // A block that errors: the error block's NIL counts as "not before".
    call(run, "ASORT", {numbers(run, {3, 1, 2}), Item(), Item(), blocks[8]});
    // The sort of three elements called the block three times, each call raising the + error with
    // NIL substituted.
    EXPECT_EQ(harness.errors.size(), 3u);
    EXPECT_EQ(harness.errors.front(), "error 1 +");
  });
  EXPECT_EQ(error, "");
}

// A block that BREAKs out of ASORT (with no RECOVER: the program ends)
// leaves the array as it was.
TEST(RuntimeArrays, AsortLeftByBreakLeavesTheArrayWhole) {
  FixedClock clock;
  Harness harness(clock);
  bool after_sort = false;
  const std::string error = with_array_blocks(harness, [&](vm::Run& run, auto blocks) {
    harness.walked = numbers(run, {3, 1, 2});
    call(run, "ASORT", {harness.walked, Item(), Item(), blocks[6]});
    // Never reached: block 6 BREAKs out of the first comparison and, with no RECOVER, the run
    // ends; run_inside still gives "" as no RunError came.
    after_sort = true;
  });
  EXPECT_EQ(error, "");
  EXPECT_FALSE(after_sort);
  // Recorded by run_inside when the run ended, in the order 3, 1, 2 the array was built with.
  EXPECT_EQ(harness.walked_at_end, "{N 3 10,0, N 1 10,0, N 2 10,0}");
}

// ACLONE copies an array that holds itself once, and a nesting far deeper
// than the C++ stack would take by recursion.
TEST(RuntimeArrays, AcloneKeepsCyclesAndTakesAnyDepth) {
  FixedClock clock;
  Harness harness(clock);
  const std::string error = with_array_blocks(harness, [&](vm::Run& run, auto) {
    Item cyclic = numbers(run, {1, 2});
    cyclic.array()->items[1] = cyclic;
    // The copy holds the copy itself, not the original, in its second element.
    const Item copy = call(run, "ACLONE", {cyclic});
    EXPECT_NE(copy.array(), cyclic.array());
    EXPECT_EQ(copy.array()->items[1].array(), copy.array());
    cyclic.array()->items[1].clear();  // the cycle freed by hand; the copy's by the heap
    constexpr int depth = 300000;
    Item deep = run.make_array(1);
    // 300000 wrappings around an array holding NIL: 300001 arrays.
    for (int i = 0; i < depth; ++i) {
      Item outer = run.make_array(1);
      outer.array()->items[0] = std::move(deep);
      deep = std::move(outer);
    }
    const Item deep_copy = call(run, "ACLONE", {deep});
    int levels = 0;
    // Counts the arrays whose first element is an array, all but the innermost, so the count
    // equals depth.
    for (const vm::Array* a = deep_copy.array(); a->items[0].is_array(); a = a->items[0].array()) {
      EXPECT_NE(a, deep.array());
      ++levels;
    }
    EXPECT_EQ(levels, depth);
  });
  EXPECT_EQ(error, "");
}

TEST(RuntimeErrors, ErrorblockErrornewDoserror) {
  FixedClock clock;
  Harness harness(clock);
  const std::string error = with_array_blocks(harness, [&](vm::Run& run, auto blocks) {
    // The CATCH block run_inside installed.
    const vm::Block* catcher = run.error_block.block();
    EXPECT_EQ(call(run, "ERRORBLOCK", {Item::integer(5)}).block(), catcher);
    EXPECT_EQ(run.error_block.block(), catcher);  // a non-block is not taken
    EXPECT_EQ(call(run, "ERRORBLOCK", {blocks[0]}).block(), catcher);
    // blocks[0] was installed by the previous call, which gave back the catcher.
    EXPECT_EQ(call(run, "ERRORBLOCK", {}).block(), blocks[0].block());

    const Item made = call(run, "ERRORNEW", {});
    ASSERT_TRUE(made.is_object());
    EXPECT_EQ(made.object()->type, &vm::Run::error_class());
    std::string fields;
    const auto names = vm::Run::error_class().variables;
    // The field names come from the error class, in its order, so the expected text also fixes
    // that order.
    for (std::size_t i = 0; i < names.size(); ++i) {
      fields += std::string(names[i]) + "=" + describe(made.object()->variables()[i]) + ";";
    }
    EXPECT_EQ(fields,
              "DESCRIPTION=C ;GENCODE=N 0 10,0;SUBCODE=N 0 10,0;SUBSYSTEM=C ;OPERATION=C ;"
              "ARGS=U;SEVERITY=N 2 10,0;CANDEFAULT=L .F.;CANRETRY=L .F.;CANSUBSTITUTE=L .F.;"
              "FILENAME=C ;OSCODE=N 0 10,0;TRIES=N 0 10,0;");

    EXPECT_EQ(describe(call(run, "DOSERROR", {})), "N 0 10,0");
    // DOSERROR gives the old code and keeps the new one, which the next call returns.
    EXPECT_EQ(describe(call(run, "DOSERROR", {Item::integer(2)})), "N 0 10,0");
    EXPECT_EQ(describe(call(run, "DOSERROR", {})), "N 2 10,0");
  });
  EXPECT_EQ(error, "");
}

// Runs a program of its own (no error block) with the test natives; the
// RunError's text, empty when the run ended well.
std::string run_program(Harness& harness, const std::string& text) {
  // No body, no DRIVE and no error block: whatever the program does is the whole test.
  std::vector<bytecode::Module> modules;
  modules.push_back(vm::testing::Assembler("test.prg").assemble(text));
  const bytecode::Program program = vm::link(std::move(modules), natives());
  vm::Run run(program, natives());
  install(run, harness);
  try {
    run.execute();
  } catch (const vm::RunError& error) {
    return error.what();
  }
  return "";
}

// Through the linker as a compiled call would go: a function found by its
// name in the tables; an argument error with no error block ends the run
// at the call's position.
TEST(RuntimeErrors, CallsByNameAndAnErrorWithNoBlock) {
  FixedClock clock;
  Harness harness(clock);
  // The first SUBSTR gives "ell" to NOTE; the second has too few arguments, and with no error
  // block the run stops with the position of the last LINE, 3:5.
  EXPECT_EQ(run_program(harness, R"(
FUNCTION MAIN 0 0
LINE 2 1
PUSH_STR hello
PUSH_INT 2
PUSH_INT 3
CALL SUBSTR 3
CALL NOTE 1
POP
LINE 3 5
PUSH_INT 1
CALL SUBSTR 1
POP
)"),
            "test.prg:3:5: error: Argument error: SUBSTR");
  EXPECT_EQ(harness.notes, (std::vector<std::string>{"C ell"}));
}

// PCOUNT, PROCNAME and PROCLINE see the routine that calls them and its
// callers; past the outermost, "" and 0.
TEST(RuntimeErrors, WhereTheRunIs) {
  FixedClock clock;
  Harness harness(clock);
  EXPECT_EQ(run_program(harness, R"(
FUNCTION MAIN 0 0
LINE 4 1
PUSH_INT 1
PUSH_INT 2
CALL F 2
POP
FUNCTION F 3 0
LINE 9 3
CALL PCOUNT 0
CALL PROCNAME 0
CALL PROCLINE 0
PUSH_INT 1
CALL PROCNAME 1
PUSH_INT 1
CALL PROCLINE 1
PUSH_INT 2
CALL PROCNAME 1
PUSH_INT -1
CALL PROCLINE 1
CALL NOTE 7
POP
)"),
            "");
  EXPECT_EQ(
      harness.notes,
      (std::vector<std::string>{"N 2 10,0 | C F | N 9 10,0 | C MAIN | N 4 10,0 | C  | N 0 10,0"}));
}

// The file functions work in a folder of their own, the current one while
// a test runs; names are relative to it, as a script's are.
class RuntimeFiles : public ::testing::Test {
 protected:
  // The process's current folder changes, so relative names land in this folder; the process id
  // keeps parallel test processes apart.
  void SetUp() override {
    before_ = std::filesystem::current_path();
    folder_ = std::filesystem::temp_directory_path() /
              ("textvid-runtime-files-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    // The old folder is made current again before this one is removed.
    std::filesystem::current_path(before_);
    std::filesystem::remove_all(folder_);
  }
  static std::string read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  // The descriptors the process holds.
  static std::size_t open_descriptors() {
    // Counts /proc/self/fd entries; the iterator's own descriptor is counted on every call alike,
    // so comparisons between calls are unaffected.
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                      std::filesystem::directory_iterator()));
  }

  std::filesystem::path before_, folder_;
};

TEST_F(RuntimeFiles, HandlesReadWriteSeekAndCloseAsDosGaveThem) {
  // Handles start at 5. FWRITE with a count of 1 writes only "!", making "hello world!" 12 bytes;
  // seeking 2 before the end gives 10. Reopened read-write, the file gets "ab", NUL, "cd" over
  // bytes 5-9, and FREADSTR stops at the NUL. A closed handle, a missing file, a missing folder
  // and a folder give FERROR 6, 2, 3 and 5.
  check({
      {"FCREATE", {C("a.txt")}, "N 5 10,0"},
      {"FERROR", {}, "N 0 10,0"},
      {"FWRITE", {N(5), C("hello world")}, "N 11 10,0"},
      {"FWRITE", {N(5), C("!?"), N(1)}, "N 1 10,0"},
      {"FSEEK", {N(5), N(6)}, "N 6 10,0"},
      {"FREADSTR", {N(5), N(20)}, "C world!"},
      {"FSEEK", {N(5), N(-2), N(2)}, "N 10 10,0"},
      {"FSEEK", {N(5), N(-100)}, "N 10 10,0"},  // before the start: it stays
      {"FSEEK", {N(5), N(0), N(1)}, "N 10 10,0"},
      {"FCLOSE", {N(5)}, "L .T."},
      {"FCLOSE", {N(5)}, "L .F."},
      {"FERROR", {}, "N 6 10,0"},  // invalid handle
      {"FOPEN", {C("missing.txt")}, "N -1 10,0"},
      {"FERROR", {}, "N 2 10,0"},  // file not found
      {"FOPEN", {C("no/such/folder.txt")}, "N -1 10,0"},
      {"FERROR", {}, "N 3 10,0"},        // path not found
      {"FOPEN", {C(".")}, "N -1 10,0"},  // a folder is no file
      {"FERROR", {}, "N 5 10,0"},
      {"FOPEN", {C("a.txt"), N(2)}, "N 5 10,0"},
      {"FREADSTR", {N(5), N(5)}, "C hello"},
      {"FWRITE", {N(5), C(std::string("ab\0cd", 5))}, "N 5 10,0"},
      {"FSEEK", {N(5), N(5)}, "N 5 10,0"},
      {"FREADSTR", {N(5), N(9)}, "C ab"},  // stops before CHR(0)
      {"FCLOSE", {N(5)}, "L .T."},
      {"FOPEN", {C("a.txt"), N(0)}, "N 5 10,0"},
      {"FWRITE", {N(5), C("x")}, "N 0 10,0"},  // opened for reading only
      {"FERROR", {}, "N 5 10,0"},
      {"FCLOSE", {N(5)}, "L .T."},
      // Wrong arguments give the failure result, never an error.
      {"FOPEN", {N(1)}, "N -1 10,0"},
      {"FCREATE", {}, "N -1 10,0"},
      {"FREADSTR", {C("5"), N(1)}, "C "},
      {"FERROR", {}, "N 6 10,0"},
      {"FWRITE", {N(4.5), C("x")}, "N 0 10,0"},
      {"FSEEK", {N(99), N(0)}, "N 0 10,0"},
      {"FCLOSE", {C("5")}, "L .F."},
      {"FERASE", {N(1)}, "N -1 10,0"},
      {"FRENAME", {C("a.txt")}, "N -1 10,0"},
  });
  // "hello", then the five bytes written at 5, then the "d!" left from "world!".
  EXPECT_EQ(read("a.txt"), std::string("helloab\0cdd!", 12));
}

TEST_F(RuntimeFiles, NamesMemosAndListings) {
  write("a.txt", "12345");
  std::filesystem::create_directory("sub");
  write("sub/c.prg", "");
  write(".hidden", "");
  write("big.txt", std::string(70000, 'x'));
  // FILE matches patterns in any case and never matches a folder. FRENAME onto an existing name is
  // refused with FERROR 5. By the ADIR rows m.txt is renamed and erased, so "*.txt" counts a.txt
  // and big.txt; an attributes array adds .hidden and sub.
  check({
      {"FILE", {C("a.txt")}, "L .T."},
      {"FILE", {C("A.*")}, "L .T."},  // a pattern matches in any case
      {"FILE", {C("sub/*.PRG")}, "L .T."},
      {"FILE", {C("b*")}, "L .T."},
      {"FILE", {C("z*")}, "L .F."},
      {"FILE", {C("sub")}, "L .F."},  // a folder is no file
      {"FILE", {N(1)}, "L .F."},
      {"MEMOWRIT", {C("m.txt"), C("memo\r\n")}, "L .T."},
      {"MEMOREAD", {C("m.txt")}, "C memo\r\n"},
      {"MEMOREAD", {C("missing")}, "C "},
      {"FERROR", {}, "N 2 10,0"},
      {"MEMOREAD", {C("sub")}, "C "},
      {"MEMOWRIT", {C("sub"), C("x")}, "L .F."},  // a folder is never replaced
      {"MEMOWRIT", {C("m.txt")}, "L .F."},
      {"FRENAME", {C("m.txt"), C("a.txt")}, "N -1 10,0"},  // taken: never replaced
      {"FERROR", {}, "N 5 10,0"},
      {"FRENAME", {C("m.txt"), C("n.txt")}, "N 0 10,0"},
      {"FERASE", {C("n.txt")}, "N 0 10,0"},
      {"FERASE", {C("n.txt")}, "N -1 10,0"},
      {"FERROR", {}, "N 2 10,0"},
      {"ADIR", {C("*.txt")}, "N 2 10,0"},
      {"ADIR", {C("*.*"), V(), V(), V(), V(), of(V::Kind::array)}, "N 4 10,0"},
      {"ADIR", {C("*.*")}, "N 2 10,0"},  // no folders or hidden names without attributes
      {"ADIR", {C("*.zzz")}, "N 0 10,0"},
      {"ADIR", {C("*.txt"), A({N(0)}), A({N(0), N(0), N(0)})}, "N 2 10,0"},
      {"DIRECTORY", {C("nothing*")}, "{}"},
      {"DIRECTORY", {C("no/such/*.*")}, "{}"},
  });
  // MEMOREAD stops at a string's length; no temporary file stays behind.
  FixedClock clock;
  Harness harness(clock);
  EXPECT_EQ(run_inside(harness, "", 0,
                       [&](vm::Run& run, auto) {
                         // big.txt has 70000 bytes, but MEMOREAD stops at 65535.
                         EXPECT_EQ(
                             call(run, "MEMOREAD", {run.make_string("big.txt")}).string()->length,
                             65535u);
                         const Item listing = call(run, "DIRECTORY", {run.make_string("*.txt")});
                         ASSERT_EQ(listing.array()->size, 2u);
                         // Each row holds name, size, date, time as a string of 8 characters, and
                         // attributes, empty for a plain file.
                         const Item& row = listing.array()->items[0];
                         ASSERT_EQ(row.array()->size, 5u);
                         EXPECT_EQ(describe(row.array()->items[0]), "C a.txt");
                         EXPECT_EQ(describe(row.array()->items[1]), "N 5 10,0");
                         EXPECT_EQ(describe(row.array()->items[2]).substr(0, 2), "D ");
                         EXPECT_EQ(describe(row.array()->items[3]).size(), 10u);  // "C hh:mm:ss"
                         EXPECT_EQ(describe(row.array()->items[4]), "C ");
                         const Item folders =
                             call(run, "DIRECTORY", {run.make_string(""), run.make_string("dh")});
                         EXPECT_EQ(folders.array()->size, 4u);  // .hidden, a.txt, big.txt, sub
                         const Item names = run.make_array(1);
                         call(run, "ADIR", {run.make_string("*.txt"), names});
                         EXPECT_EQ(describe(names), "{C a.txt}");
                       }),
            "");
  // Only the four names made above remain: m.txt went by rename and erase, and nothing else is
  // left behind.
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    left.insert(entry.path().filename().string());
  }
  EXPECT_EQ(left, (std::set<std::string>{".hidden", "a.txt", "big.txt", "sub"}));
}

// A file is never written through a symbolic link: MEMOWRIT refuses it,
// as FOPEN and FCREATE do for writing; reading through one is allowed.
TEST_F(RuntimeFiles, NothingIsWrittenThroughALink) {
  write("target.txt", "kept");
  std::filesystem::create_symlink("target.txt", "link.txt");
  // Writes through the link are refused with FERROR 5 by MEMOWRIT, FOPEN in modes 1 and 2, and
  // FCREATE; MEMOREAD and FOPEN in read mode follow it.
  check({
      {"MEMOWRIT", {C("link.txt"), C("new")}, "L .F."},
      {"FERROR", {}, "N 5 10,0"},
      {"FOPEN", {C("link.txt"), N(1)}, "N -1 10,0"},
      {"FOPEN", {C("link.txt"), N(2)}, "N -1 10,0"},
      {"FCREATE", {C("link.txt")}, "N -1 10,0"},
      {"MEMOREAD", {C("link.txt")}, "C kept"},
      {"FOPEN", {C("link.txt")}, "N 5 10,0"},
      {"FERASE", {C("link.txt")}, "N 0 10,0"},  // the link goes, not its target
  });
  EXPECT_EQ(read("target.txt"), "kept");
  EXPECT_FALSE(std::filesystem::is_symlink("link.txt"));
}

// At most 64 files open at once; whatever a run leaves open is closed
// when its context goes.
TEST_F(RuntimeFiles, HandlesAreBoundedAndClosedAtTheEnd) {
  write("a.txt", "a");
  const std::size_t before = open_descriptors();
  {
    FixedClock clock;
    Harness harness(clock);
    EXPECT_EQ(
        run_inside(
            harness, "", 0,
            [&](vm::Run& run, auto) {
              // 64 opens give handles 5 to 68.
              for (int i = 0; i < 64; ++i) {
                EXPECT_EQ(describe(call(run, "FOPEN", {run.make_string("a.txt")})),
                          "N " + std::to_string(5 + i) + " 10,0");
              }
              // The 65th open fails with FERROR 4, and FCREATE is refused too.
              EXPECT_EQ(describe(call(run, "FOPEN", {run.make_string("a.txt")})), "N -1 10,0");
              EXPECT_EQ(describe(call(run, "FERROR", {})), "N 4 10,0");
              EXPECT_EQ(describe(call(run, "FCREATE", {run.make_string("b.txt")})), "N -1 10,0");
              // One closed, one more opens, in the slot it left.
              call(run, "FCLOSE", {Item::integer(9)});
              EXPECT_EQ(describe(call(run, "FOPEN", {run.make_string("a.txt")})), "N 9 10,0");
              EXPECT_EQ(open_descriptors(), before + 64);
            }),
        "");
  }
  // The run and the harness are gone with the scope above, and every file the run left open is
  // closed again.
  EXPECT_EQ(open_descriptors(), before);
}

}  // namespace
}  // namespace textvid::runtime
