// VALTYPE, EMPTY, LEN, EVAL, PCOUNT: what a value is, calling a block,
// and what the calling routine was passed.
#include <array>
#include <vector>

#include "arguments.hpp"
#include "runtime/functions.hpp"

namespace textvid::runtime {

namespace {

using vm::Args;
using vm::Item;
using vm::Run;
using vm::Type;

char type_letter(const Item& item) {
  switch (item.type()) {
    case Type::number: return 'N';
    case Type::date: return 'D';
    case Type::logical: return 'L';
    case Type::string: return 'C';
    case Type::memo: return 'M';
    case Type::array: return 'A';
    case Type::block: return 'B';
    case Type::object: return 'O';
    case Type::nil:
    case Type::reference: break;
  }
  return 'U';
}

// VALTYPE(x): one letter, "U" for NIL.
void valtype(Run& run, Args& args) {
  const char letter = type_letter(args[0]);
  args.set_result(text_item(run, std::string_view(&letter, 1)));
}

// EMPTY(x): NIL, a string of blanks, tabs, CRs and LFs only, 0, the empty
// date, .F. and {} are empty; a block or an object never is.
bool is_empty(const Item& item) {
  switch (item.type()) {
    case Type::nil: return true;
    case Type::number: return item.number() == 0;
    case Type::date: return item.day() == 0;
    case Type::logical: return !item.logical();
    case Type::string:
    case Type::memo: return item.text().find_first_not_of(" \t\r\n") == std::string_view::npos;
    case Type::array: return item.array()->size == 0;
    case Type::block:
    case Type::object:
    case Type::reference: break;
  }
  return false;
}

void empty(Run&, Args& args) { args.set_result(Item::logical(is_empty(args[0]))); }

// LEN(string | array); anything else is an argument error.
void len(Run& run, Args& args) {
  const Item& value = args[0];
  if (value.is_string()) return args.set_result(count_item(value.text().size()));
  if (value.is_array()) return args.set_result(count_item(value.array()->size));
  argument_error(run, args, "LEN");
}

// PCOUNT(): how many arguments the routine calling it was passed.
void pcount(Run& run, Args& args) {
  Run::Caller caller;
  args.set_result(count_item(run.caller(0, caller) ? caller.arguments : 0));
}

constexpr vm::NativeEntry functions[] = {
    {"VALTYPE", valtype},      {"EMPTY", empty},   {"LEN", len},
    {"EVAL", vm::eval_native}, {"PCOUNT", pcount},
};

}  // namespace

std::span<const vm::NativeEntry> type_functions() { return functions; }

}  // namespace textvid::runtime
