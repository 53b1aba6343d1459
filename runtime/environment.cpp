// CURDIR, GETENV, VERSION, OS, OUTSTD, OUTERR: what a program asks of the
// machine it runs on, and the standard streams.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "arguments.hpp"
#include "runtime/functions.hpp"
#include "values/date.hpp"
#include "values/number.hpp"

namespace textvid::runtime {
namespace {

using vm::Args;
using vm::Item;
using vm::Run;

// What VERSION() and OS() answer: the Clipper the programs were written
// for, and the DOS it ran on.
constexpr std::string_view clipper_version = "Clipper (R) 5.01";
constexpr std::string_view dos_version = "DOS 5.00";

// CURDIR([cDrive]): the current folder without its leading '/', as
// Clipper gives it without the drive and its root ("" at the root). The
// drive is not asked for: the host has one tree.
void curdir(Run& run, Args& args) {
  std::string folder(4096, '\0');
  if (::getcwd(folder.data(), folder.size()) == nullptr) {
    args.set_result(text_item(run, ""));
    return;
  }
  folder.resize(folder.find('\0'));
  args.set_result(text_item(run, std::string_view(folder).substr(folder.starts_with('/') ? 1 : 0)));
}

// GETENV(cName): the environment variable's value, "" when unset.
void getenv(Run& run, Args& args) {
  const char* value =
      args[0].is_string() ? std::getenv(std::string(args[0].text()).c_str()) : nullptr;
  const std::string_view text = value != nullptr ? value : "";
  // A value past a string's length is cut there, never an error.
  args.set_result(text_item(run, text.substr(0, vm::max_string_length)));
}

void version(Run& run, Args& args) { args.set_result(text_item(run, clipper_version)); }
void os(Run& run, Args& args) { args.set_result(text_item(run, dos_version)); }

// A value as `?` shows it, in code page 437 bytes.
std::string shown(Run& run, const Item& item) {
  const values::Settings& settings = settings_of(run);
  switch (item.type()) {
    case vm::Type::number:
      return values::display_number({item.number(), item.width(), item.decimals()}, settings);
    case vm::Type::string:
    case vm::Type::memo: return std::string(item.text());
    case vm::Type::logical: return item.logical() ? ".T." : ".F.";
    case vm::Type::date: return values::dtoc(item.day(), settings);
    case vm::Type::nil: return "NIL";
    case vm::Type::array: return "{...}";
    case vm::Type::block: return "{||...}";
    default: return "Object";
  }
}

// The arguments as `?` shows them, separated by a blank.
std::string joined(Run& run, Args& args) {
  std::string text;
  for (std::uint32_t i = 0; i < args.count(); ++i) {
    if (i > 0) text += ' ';
    text += shown(run, args[i]);
  }
  return text;
}

// OUTSTD(exp, ...): to standard output, no line ended.
void outstd(Run& run, Args& args) { context_of(run).write_standard_output(joined(run, args)); }
// OUTERR(exp, ...): to standard error, no line ended.
void outerr(Run& run, Args& args) { context_of(run).write_standard_error(joined(run, args)); }

constexpr vm::NativeEntry functions[] = {
    {"CURDIR", curdir}, {"GETENV", getenv}, {"VERSION", version},
    {"OS", os},         {"OUTSTD", outstd}, {"OUTERR", outerr},
};

}  // namespace

std::span<const vm::NativeEntry> environment_functions() { return functions; }

}  // namespace textvid::runtime
