// The runtime stand-in: number conversion, name lookup, argument fetch,
// by-reference stores and results.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "binding/call.hpp"
#include "binding/host_call.hpp"
#include "binding/name_table.hpp"
#include "binding/value.hpp"

namespace textvid::binding {
namespace {

// A value's kind is always written out: no number, text or pointer turns
// into a Value unasked, and a variable's address is no value at all (it
// once became .T.).
static_assert(!std::is_convertible_v<Value*, Value>);
static_assert(!std::is_constructible_v<Value, Value*>);
static_assert(!std::is_constructible_v<Value, const Value*>);
static_assert(!std::is_convertible_v<int, Value>);
static_assert(!std::is_convertible_v<bool, Value>);
static_assert(!std::is_convertible_v<const char*, Value>);
static_assert(!std::is_convertible_v<std::string, Value>);
static_assert(!std::is_convertible_v<Reference, Value>);

TEST(ToInt16, TruncatesTowardZeroAndKeepsLow16Bits) {
  const struct {
    double number;
    std::int16_t expected;
  } cases[] = {
      {0, 0},
      {3.99, 3},
      {-1.9, -1},
      {-0.5, 0},
      {70000, 4464},
      {32767, 32767},
      {32768, -32768},
      {65535, -1},
      {65536, 0},
      {-32769, 32767},
      {-65537, -1},
      {1e300, 0},
      {4294967297.0, 1},
      // The ends of the 32-bit range, where the fast conversion hands over.
      {2147483647.9, -1},
      {2147483648.0, 0},
      {-2147483647.5, 1},
      {-2147483648.0, 0},
      {-2147483649.0, -1},
      {std::numeric_limits<double>::infinity(), 0},
      {-std::numeric_limits<double>::infinity(), 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(to_int16(c.number), c.expected) << c.number;
}

// Each native records what the four operations gave it.
struct Seen {
  std::int16_t first = 0;
  const char* text = nullptr;
  std::size_t length = 0;
} seen;

void probe() {
  seen.first = arg_int(1);
  seen.text = arg_text(2);
  seen.length = arg_text_length(2);
}
void stores_and_returns() {
  store_int_arg(11, 1);
  store_int_arg(22, 2);
  return_int(-5);
}
void returns_nothing() {}

TEST(NameTable, IsCaseInsensitiveWithTenSignificantCharacters) {
  NameTable names;
  names.add("SHOWFORMAT", probe);
  names.add("SHOW", returns_nothing);
  EXPECT_EQ(names.resolve("showformat"), probe);
  EXPECT_EQ(names.resolve("ShowFormatX"), probe);  // the 11th character is not significant
  EXPECT_EQ(names.resolve("showformatting"), probe);
  EXPECT_EQ(names.resolve("SHOWFORMA"), nullptr);
  EXPECT_EQ(names.resolve("show"), returns_nothing);
  EXPECT_EQ(names.resolve("NOSUCH"), nullptr);
  EXPECT_EQ(names.resolve(""), nullptr);
}

TEST(Arguments, NumbersAndTextsOfEveryKind) {
  Value text_variable("ABC");
  Value number_variable(42.7);
  const struct {
    Value first, second;
    std::int16_t first_int;
    const char* text;  // null: no text
  } cases[] = {
      {Value(7), Value("xy"), 7, "xy"},
      {Value("9"), Value(3), 0, nullptr},  // a string is not a number, a number no text
      {Value(true), Value(false), 0, nullptr},
      {Value(), Value(), 0, nullptr},
      {Value(Reference{&number_variable}), Value(Reference{&text_variable}), 42, "ABC"},
      {Value(Reference{}), Value(Reference{}), 0, nullptr},
      {Value(1.5), Value(std::string("A\0B", 3)), 1, "A"},
  };
  for (const auto& c : cases) {
    Value first = c.first, second = c.second, result;
    Value* slots[] = {&first, &second};
    seen = {};
    invoke(probe, slots, result);
    EXPECT_EQ(seen.first, c.first_int);
    if (c.text == nullptr) {
      EXPECT_EQ(seen.text, nullptr);
      EXPECT_EQ(seen.length, 0u);
    } else {
      ASSERT_NE(seen.text, nullptr);
      EXPECT_STREQ(seen.text, c.text);
      EXPECT_EQ(seen.length, second.read_through().string().size());
    }
    EXPECT_TRUE(result.is_nil());
  }
}

std::array<std::int16_t, 3> fetched_together, fetched_one_by_one;
void fetch_integers() {
  fetched_together = arg_ints<1, 3, 4>();
  fetched_one_by_one = {arg_int(1), arg_int(3), arg_int(4)};
}

TEST(Arguments, IntegersFetchedTogetherAreEachAsArgIntGivesIt) {
  Value number_variable(-3.9);
  const std::vector<std::vector<std::optional<Value>>> lists = {
      {Value(1), Value(2), Value(3), Value(4)},
      {Value(70000), Value(), Value(-1.5), Value(65535), Value(9)},  // more than needed
      {Value(1), Value(2), std::nullopt, Value(4)},                  // f(1,2,,4)
      {Value(1), Value(2), Value(3)},                                // too few
      {Value(1), Value(2), Value("7"), Value(4)},
      {Value(Reference{&number_variable}), Value(2), Value(3), Value(4)},
      {Value(1e10), Value(2), Value(3), Value(-2147483648.0)},
      {Value(std::numeric_limits<double>::quiet_NaN()), Value(2), Value(true), Value(4)},
  };
  const std::array<std::int16_t, 3> expected[] = {
      {1, 3, 4}, {4464, -1, -1}, {1, 0, 4},     {1, 3, 0},
      {1, 0, 4}, {-3, 3, 4},     {-7168, 3, 0}, {0, 0, 4},
  };
  for (std::size_t i = 0; i < lists.size(); ++i) {
    std::vector<Value> values;
    for (const auto& item : lists[i]) values.push_back(item.value_or(Value()));
    std::vector<Value*> slots;
    for (std::size_t j = 0; j < values.size(); ++j) {
      slots.push_back(lists[i][j] ? &values[j] : nullptr);
    }
    Value result;
    invoke(fetch_integers, slots, result);
    EXPECT_EQ(fetched_together, expected[i]) << "list " << i;
    EXPECT_EQ(fetched_one_by_one, expected[i]) << "list " << i;
  }
}

TEST(Arguments, MissingPositionsReadAsNil) {
  Value result;
  Value* none[] = {nullptr, nullptr};  // f(,)
  seen = {1, "x", 9};
  invoke(probe, none, result);
  EXPECT_EQ(seen.first, 0);
  EXPECT_EQ(seen.text, nullptr);
  seen = {1, "x", 9};
  invoke(probe, {}, result);
  EXPECT_EQ(seen.first, 0);
  EXPECT_EQ(seen.text, nullptr);
}

TEST(Arguments, TextIsTheVariablesOwnBytes) {
  Value variable("....");
  Value result;
  Value* slots[] = {nullptr, &variable};
  invoke(probe, slots, result);
  ASSERT_EQ(seen.length, 4u);
  const_cast<char*>(seen.text)[1] = 'X';
  EXPECT_EQ(variable.string(), ".X..");
}

TEST(Stores, ReachOnlyByReferenceArguments) {
  Value row(1), column("c"), result;
  Value by_ref(Reference{&row});
  Value* slots[] = {&by_ref, &column};  // column passed by value
  invoke(stores_and_returns, slots, result);
  EXPECT_EQ(row, Value(11));
  EXPECT_EQ(column, Value("c"));
  EXPECT_EQ(result, Value(-5));
  ASSERT_TRUE(result.is_number());
}

TEST(Stores, WithoutArgumentsStillReturn) {
  Value result("old");
  invoke(stores_and_returns, {}, result);
  EXPECT_EQ(result, Value(-5));
  invoke(returns_nothing, {}, result);
  EXPECT_TRUE(result.is_nil());
}

TEST(Stores, OutsideAnyCallDoNothing) {
  store_int_arg(1, 1);
  return_int(1);
  EXPECT_EQ(arg_int(1), 0);
  EXPECT_EQ(arg_text(1), nullptr);
}

void overwrites_stores_and_returns() {
  char* text = arg_text(1);
  if (arg_text_length(1) > 0) text[0] = 'X';
  store_int_arg(7, 2);
  return_int(arg_int(3));
}

TEST(CallByName, LendsTheHostsValuesAsAScriptsCallDoes) {
  NameTable names;
  names.add("OVERWRITES", overwrites_stores_and_returns);
  Value row(0);
  Value arguments[] = {Value("...."), Value(Reference{&row}), Value(42)};
  EXPECT_EQ(call_by_name(names, "overwrites", arguments), Value(42));
  EXPECT_EQ(arguments[0], Value("X..."));
  EXPECT_EQ(row, Value(7));
  EXPECT_EQ(call_by_name(names, "OVERWRITES", {}), Value(0));
  EXPECT_EQ(call_by_name(names, "NOSUCH", arguments), std::nullopt);
}

}  // namespace
}  // namespace textvid::binding
