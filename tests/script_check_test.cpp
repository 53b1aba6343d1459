// Every script in the scripts fuzz target's corpus (its seeds, and findings
// kept as regression cases) gets a proper answer from the host, as the
// target runs it; the check of that answer refuses errors that are not at
// a position in the text; the work budget stops the call that overspends.
#include "fuzz/script_check.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "binding/call.hpp"
#include "fuzz/work_budget.hpp"
#include "module/module.hpp"
#include "platform/machine.hpp"
#include "script/runtime_functions.hpp"

namespace textvid::fuzz {
namespace {

TEST(ScriptCorpus, EveryScriptGetsAProperAnswer) {
  std::size_t scripts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TEXTVID_CORPUS_DIR "/scripts")) {
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string input{std::istreambuf_iterator<char>(file), {}};
    const auto fault = check_script_input(input);
    EXPECT_FALSE(fault) << entry.path().filename() << ": " << *fault;
    ++scripts;
  }
  EXPECT_GE(scripts, 10u);
}

TEST(ScriptCheck, RefusesErrorsOutsideTheText) {
  const std::string source = "x := 1\n? x +\n";  // lines of 6 and 5 bytes, then an empty one
  const struct {
    int line, column;
    std::string message;
    bool refused;
  } cases[] = {
      {2, 5, "expected an expression", false},
      {2, 6, "at the end of the line", false},
      {3, 1, "at the end of the text", false},
      {2, 7, "past the line", true},
      {4, 1, "past the text", true},
      {0, 1, "line 0", true},
      {1, 0, "column 0", true},
      {1, 1, "two\nlines", true},
      {1, 1, "", true},
  };
  for (const auto& c : cases) {
    const script::ScriptError error(std::string(script_file), {c.line, c.column}, c.message);
    EXPECT_EQ(misplaced(error, source).has_value(), c.refused) << error.what();
  }
  const script::ScriptError elsewhere("other.prg", {1, 1}, "another file");
  EXPECT_TRUE(misplaced(elsewhere, source));
}

TEST(WorkBudget, RefusesTheCallThatWouldOverspend) {
  platform::Machine machine;
  module::start_on(machine.pc());
  binding::NameTable names;
  module::register_functions(names);
  add_budgeted_screen_functions(names);
  const auto box_attr = [&](int bottom, int attribute) {
    binding::Value top(0), left(0), last_row(bottom), right(9), colour(attribute), result;
    binding::Value* arguments[] = {&top, &left, &last_row, &right, &colour};
    binding::invoke(names.resolve("BOX_ATTR"), arguments, result);
  };
  const auto attribute = [&](int row) {
    return platform::cell_at(machine.video().displayed_page(), platform::cell_index(row, 0))
        .attribute;
  };

  set_work_budget(150);
  box_attr(9, 0x70);  // 10 x 10 cells: 50 left
  EXPECT_EQ(attribute(9), 0x70);
  EXPECT_THROW(box_attr(9, 0x1F), script::ArgumentError);
  EXPECT_EQ(attribute(0), 0x70);  // refused before it ran
  set_work_budget(150);
  box_attr(14, 0x1F);  // exactly the budget
  EXPECT_EQ(attribute(14), 0x1F);
}

}  // namespace
}  // namespace textvid::fuzz
