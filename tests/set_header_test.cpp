// set.ch, which scripts include, and the runtime's SET() table name the
// same settings by the same numbers.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "runtime/set.hpp"

namespace textvid::runtime {
namespace {

TEST(SetHeader, NamesTheNumbersTheRuntimeTableHas) {
  std::map<std::string, int> table;
#define TEXTVID_SET_ENTRY(name, number, first) table[#name] = number;
  TEXTVID_SET_NUMBERS(TEXTVID_SET_ENTRY)
#undef TEXTVID_SET_ENTRY
  std::ifstream header(TEXTVID_SET_CH);
  ASSERT_TRUE(header) << TEXTVID_SET_CH;
  const std::regex define(R"(#define\s+_SET_(\w+)\s+(\d+).*)");
  std::map<std::string, int> defined;
  for (std::string line; std::getline(header, line);) {
    std::smatch match;
    if (std::regex_match(line, match, define)) defined[match[1]] = std::stoi(match[2]);
  }
  // _SET_COUNT, the number of settings, is no setting of its own.
  const auto count = defined.find("COUNT");
  ASSERT_NE(count, defined.end());
  EXPECT_EQ(count->second, static_cast<int>(set_count));
  defined.erase(count);
  EXPECT_EQ(defined, table);
}

}  // namespace
}  // namespace textvid::runtime
