#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>

#include "abbreviations.hpp"
#include "bytecode/code_builder.hpp"
#include "bytecode/names.hpp"
#include "charset/cp437.hpp"
#include "charset/utf8.hpp"
#include "natives.hpp"
#include "program/program.hpp"
#include "start.hpp"
#include "vm/run.hpp"

namespace textvid::program {
namespace {

// A command-line word (UTF-8) as a Clipper string: code page 437 bytes,
// '?' for a character the code page lacks, a stray byte kept as it is.
std::string cp437_of(std::string_view word) {
  std::string bytes;
  for (std::size_t at = 0; at < word.size();) {
    const std::size_t start = at;
    const std::optional<char32_t> character = charset::next_utf8(word, at);
    if (!character) {
      bytes.push_back(word[start]);
      at = start + 1;
      continue;
    }
    const std::optional<std::uint8_t> byte = charset::from_unicode(*character);
    bytes.push_back(byte ? static_cast<char>(*byte) : '?');
  }
  return bytes;
}

// The VM starts a program at its main module's first function, with no
// arguments. The program starts instead at a routine of its own, which
// runs ERRORSYS (the default error handler's, or the program's own),
// then calls the start procedure with the words after `--`.
bytecode::Module start_module(const std::string& start, std::span<const std::string> arguments) {
  bytecode::Module module;
  module.files.emplace_back(arguments_file);
  bytecode::CodeBuilder code(module, std::string(arguments_routine), 0, 0);
  code.at(1, 1);
  code.call(std::string(error_system_routine), 0);
  code.emit(bytecode::Op::POP);
  for (const std::string& word : arguments) {
    const std::string bytes = cp437_of(word);
    if (bytes.size() > vm::max_string_length) {
      throw std::invalid_argument("an argument is longer than " +
                                  std::to_string(vm::max_string_length) + " bytes");
    }
    code.push_string(bytes);
  }
  code.call(start, static_cast<std::uint8_t>(arguments.size()));
  code.emit(bytecode::Op::POP);
  module.functions.push_back(code.finish());
  return module;
}

}  // namespace

Program load_program(std::span<const codegen::Source> files, const codegen::LoadOptions& options,
                     std::span<const std::string> arguments,
                     std::span<const vm::NativeEntry> overrides) {
  if (files.empty()) throw std::invalid_argument("no source file to load");
  if (arguments.size() > max_arguments) {
    throw std::invalid_argument("more than " + std::to_string(max_arguments) + " arguments");
  }
  std::vector<bytecode::Module> modules = codegen::load(files, options);
  // One statement a line already: no preprocessing, no std.ch to read.
  const codegen::Source error_system[] = {
      {std::string(error_system_file), std::string(error_system_source)}};
  codegen::LoadOptions plain;
  plain.preprocess = false;
  plain.standard_header = false;
  for (bytecode::Module& module : codegen::load(error_system, plain)) {
    modules.push_back(std::move(module));
  }
  // Called by name from the routine before it, so never file-wide only.
  bytecode::Function& start = modules.front().functions.front();
  start.is_static = false;
  bytecode::Module first = start_module(start.name, arguments);
  modules.insert(modules.begin(), std::move(first));
  std::vector<vm::NativeEntry> table(natives().begin(), natives().end());
  for (const vm::NativeEntry& entry : overrides) {
    const std::string name = bytecode::significant_name(entry.name);
    const auto same = std::find_if(table.begin(), table.end(), [&](const vm::NativeEntry& e) {
      return bytecode::significant_name(e.name) == name;
    });
    if (same != table.end()) *same = entry;
    else table.push_back(entry);
  }
  bytecode::Program linked = vm::link(std::move(modules), table);
  resolve_abbreviations(linked, table);
  return {std::move(linked), std::move(table)};
}

std::vector<std::string> undefined_routines(const Program& program) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const bytecode::Program::Linked& linked : program.linked.linked) {
    for (const bytecode::CallTarget& call : linked.calls) {
      if (call.kind != bytecode::CallTarget::Kind::unresolved) continue;
      if (seen.insert(bytecode::significant_name(call.name)).second) names.push_back(call.name);
    }
  }
  return names;
}

}  // namespace textvid::program
