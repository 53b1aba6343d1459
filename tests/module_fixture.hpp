// A fresh emulated PC with the module registered, its service calls traced,
// and helpers to call script functions by name and read the screen back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "binding/call.hpp"
#include "binding/name_table.hpp"
#include "binding/value.hpp"
#include "module/module.hpp"
#include "platform/machine.hpp"
#include "platform/screen_geometry.hpp"

namespace textvid::testing {

// One argument of a test call: a value passed by value (copied into a
// temporary), or a variable's slot lent as it is (by value or, holding a
// Reference, by reference).
struct Arg {
  Arg(binding::Value value) : value(std::move(value)) {}
  Arg(const char* text) : value(text) {}
  Arg(std::string text) : value(std::move(text)) {}
  Arg(int number) : value(number) {}
  Arg(double number) : value(number) {}
  Arg(binding::Value* slot) : slot(slot) {}
  binding::Value value;
  binding::Value* slot = nullptr;
};

// A by-reference argument, as `@name` passes it.
inline Arg by_reference(binding::Value& variable) {
  return Arg(binding::Value(binding::Reference{&variable}));
}

class ModuleTest : public ::testing::Test, private platform::TraceSink {
 protected:
  ModuleTest() {
    module::start_on(machine.pc());
    module::register_functions(names);
    machine.trace_to(this);
  }
  ~ModuleTest() override { machine.trace_to(nullptr); }

  // Calls `name` through the name table; fails the test when it is unknown.
  binding::Value call(std::string_view name, std::initializer_list<Arg> arguments = {}) {
    const binding::NativeFunction function = names.resolve(name);
    EXPECT_NE(function, nullptr) << name;
    if (function == nullptr) return {};
    std::vector<Arg> owned(arguments);
    std::vector<binding::Value*> slots;
    for (Arg& argument : owned) slots.push_back(argument.slot ? argument.slot : &argument.value);
    binding::Value result;
    binding::invoke(function, slots, result);
    return result;
  }

  // The displayed page's characters in row `row`, columns [first, first+count).
  std::string chars(int row, int first = 0, int count = platform::screen_columns) {
    std::string text;
    for (int column = first; column < first + count; ++column) {
      text.push_back(static_cast<char>(cell(row, column).character));
    }
    return text;
  }
  std::uint8_t attribute(int row, int column) { return cell(row, column).attribute; }

  // Fills every row of the displayed page with "abcd...", column 0 an `a`,
  // in attribute 07h, so that cells a call leaves alone show.
  void fill_page_with_letters() {
    auto page = machine.video().displayed_page();
    for (int row = 0; row < platform::screen_rows; ++row) {
      for (int column = 0; column < platform::screen_columns; ++column) {
        const auto letter = static_cast<std::uint8_t>('a' + column % 26);
        platform::put_cell(page, platform::cell_index(row, column), {letter, 0x07});
      }
    }
  }

  // Service calls traced since the last take_trace().
  std::vector<std::string> take_trace() { return std::exchange(trace_, {}); }

  platform::Machine machine;
  binding::NameTable names;

 private:
  platform::Cell cell(int row, int column) {
    return platform::cell_at(machine.video().displayed_page(), platform::cell_index(row, column));
  }
  void line(std::string_view text) override { trace_.emplace_back(text); }

  std::vector<std::string> trace_;
};

inline const std::string hide = "INT 33h AX=0002h";
inline const std::string show = "INT 33h AX=0001h";
inline const std::string get_mode = "INT 10h AX=0F00h";
inline const std::string reset_mouse = "INT 33h AX=0000h";

}  // namespace textvid::testing
