// Runs assembled programs on a VM with a few natives of the tests' own,
// and describes what they leave.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "vm/run.hpp"
#include "vm_assembler.hpp"

namespace textvid::vm::testing {

// `N 2.75 13,2`, `C abc`, `L .T.`, `D 12`, `A 2` (its size), `B`, `O ERROR`, `U`.
inline std::string describe(const Item& value) {
  switch (value.type()) {
    case Type::number: {
      char text[128];
      std::snprintf(text, sizeof text, "N %.*f %u,%u", int{value.decimals()}, value.number(),
                    unsigned{value.width()}, unsigned{value.decimals()});
      return text;
    }
    case Type::string:
    case Type::memo: return "C " + std::string(value.text());
    case Type::logical: return value.logical() ? "L .T." : "L .F.";
    case Type::date: return "D " + std::to_string(value.day());
    case Type::array: return "A " + std::to_string(value.array()->size);
    case Type::block: return "B";
    case Type::object: return "O " + std::string(value.object()->type->name);
    case Type::reference: return "@";
    case Type::nil: break;
  }
  return "U";
}

struct TestHost : Host {
  std::vector<std::string> out;
  const void* last_string = nullptr;
  int string_moves = 0;  // times STRPTR saw a string at a new address
  int polls = 0;
  void poll() override { ++polls; }
};

inline TestHost& host_of(Run& run) { return *static_cast<TestHost*>(run.host()); }

// OUT(x, ...): each argument described, into the host's lines.
inline void out(Run& run, Args& args) {
  for (std::uint32_t i = 0; i < args.count(); ++i) host_of(run).out.push_back(describe(args[i]));
}
// EVAL(block, ...)
inline void eval(Run& run, Args& args) {
  std::vector<Item> rest;
  for (std::uint32_t i = 1; i < args.count(); ++i) rest.push_back(args[i]);
  args.set_result(run.evaluate(args[0], rest));
}
// ERRORBLOCK([block]): the old one; sets the new one when given.
inline void error_block(Run& run, Args& args) {
  args.set_result(run.error_block);
  if (args.count() > 0) run.error_block = args[0];
}
// ARRAY(n): n NILs.
inline void array(Run& run, Args& args) {
  args.set_result(run.make_array(static_cast<std::size_t>(args[0].number())));
}
// REPL(text, n): text n times.
inline void repl(Run& run, Args& args) {
  std::string text;
  for (int i = 0; i < static_cast<int>(args[1].number()); ++i) text += args[0].text();
  args.set_result(run.make_string(text));
}
// DATE(n): the date of day number n.
inline void date(Run&, Args& args) {
  args.set_result(Item::date(static_cast<std::int32_t>(args[0].number())));
}
// VISIBLE(name): whether a memvar of that name exists.
inline void visible(Run& run, Args& args) {
  args.set_result(Item::logical(run.memvar(args[0].text()) != nullptr));
}
// STRPTR(s): counts the times s's bytes moved.
inline void string_address(Run& run, Args& args) {
  TestHost& host = host_of(run);
  const void* at = args[0].string();
  if (at != host.last_string) ++host.string_moves;
  host.last_string = at;
}
// UPPER1(@s): its string's first byte upper case, in place.
inline void upper_first(Run&, Args& args) {
  std::span<char> bytes = args.text_bytes(0);
  if (!bytes.empty() && bytes[0] >= 'a' && bytes[0] <= 'z') bytes[0] -= 32;
}

// WORK(units): charges that much bulk work to the run, as a native does
// before work that grows with its input.
inline void work(Run& run, Args& args) {
  run.charge_work(static_cast<std::uint64_t>(args[0].number()));
}

// WHO(level): "NAME LINE ARGUMENTS" of the routine `level` up.
inline void who(Run& run, Args& args) {
  Run::Caller caller;
  if (!run.caller(static_cast<std::uint32_t>(args[0].number()), caller)) return;
  std::string text(caller.name);
  for (const long number : {long{caller.line}, long{caller.arguments}}) {
    text += ' ';
    text += std::to_string(number);
  }
  args.set_result(run.make_string(text));
}

// NAME(n): "X" and n's digits.
inline void name(Run& run, Args& args) {
  std::string text = "X";
  text += std::to_string(static_cast<long>(args[0].number()));
  args.set_result(run.make_string(text));
}

inline const NativeEntry test_natives[] = {
    {"WHO", who},
    {"NAME", name},
    {"OUT", out},
    {"EVAL", eval},
    {"ERRORBLOCK", error_block},
    {"ARRAY", array},
    {"REPL", repl},
    {"DATE", date},
    {"VISIBLE", visible},
    {"STRPTR", string_address},
    {"UPPER1", upper_first},
    {"WORK", work},
};

struct Outcome {
  std::string error;             // RunError's text; empty when the run ended well
  std::vector<std::string> out;  // OUT's lines
  std::string r;                 // the memvar R described at the end; empty when none
  int polls = 0;
};

using Setup = std::function<void(Run&)>;

// Assembles each text as a module (the first is the main one), links and
// runs them.
inline Outcome run_modules(const std::vector<std::string>& texts, Limits limits = {},
                           const Setup& setup = {}) {
  std::vector<bytecode::Module> modules;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    modules.push_back(
        Assembler(i == 0 ? "test.prg" : "more" + std::to_string(i) + ".prg").assemble(texts[i]));
  }
  const bytecode::Program program = link(std::move(modules), test_natives);
  TestHost host;
  Outcome outcome;
  {
    Run run(program, test_natives, limits);
    run.set_host(&host);
    if (setup) setup(run);
    try {
      run.execute();
    } catch (const RunError& error) {
      outcome.error = error.what();
    }
    if (const Item* r = run.memvar("R")) outcome.r = describe(*r);
  }
  outcome.out = host.out;
  outcome.polls = host.polls;
  return outcome;
}

inline Outcome run_text(const std::string& text, Limits limits = {}, const Setup& setup = {}) {
  return run_modules({text}, limits, setup);
}

}  // namespace textvid::vm::testing
