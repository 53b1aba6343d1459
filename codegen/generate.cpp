#include "codegen/generate.hpp"

#include <stdexcept>

#include "bytecode/code_builder.hpp"
#include "compiler/compile_error.hpp"
#include "compiler/parse.hpp"
#include "routine_generator.hpp"

namespace textvid::codegen {

void fail_at(const compiler::ParsedFile& file, compiler::SourcePosition at,
             const std::string& message) {
  const std::string name = at.file < file.files.size() ? file.files[at.file] : std::string("?");
  throw compiler::CompileError(compiler::Diagnostic{name, at.line, at.column, message, {}, 0});
}

namespace {

// The bytecode's own bounds (constants, codeblocks, names per module) are
// met as exceptions of the builder; they become errors at the routine.
template <typename Build>
bytecode::Function guarded(const compiler::ParsedFile& file, compiler::SourcePosition at,
                           Build build) {
  try {
    return build();
  } catch (const std::length_error& error) {
    fail_at(file, at, error.what());
  }
}

}  // namespace

bytecode::Module generate(const compiler::ParsedFile& file) {
  bytecode::Module module;
  module.files = file.files;
  if (module.files.empty()) module.files.emplace_back("?");
  if (file.statics.size() > bytecode::max_index) {
    fail_at(file, file.statics[bytecode::max_index].position, "more than 65535 STATICs in a file");
  }
  module.statics = static_cast<std::uint16_t>(file.statics.size());

  // The start procedure first: a program starts at its main module's first
  // function.
  std::vector<std::int32_t> order;
  if (file.start >= 0) order.push_back(file.start);
  for (std::int32_t r = 0; r < static_cast<std::int32_t>(file.routines.size()); ++r) {
    if (r != file.start) order.push_back(r);
  }
  for (const std::int32_t r : order) {
    const compiler::Routine& routine = file.routines[static_cast<std::size_t>(r)];
    module.functions.push_back(guarded(
        file, routine.position, [&] { return RoutineGenerator(file, module, routine).routine(); }));
  }

  if (module.functions.empty()) {
    // A file of no statements is an empty start procedure: a program
    // whose main file it is runs and ends.
    bytecode::CodeBuilder empty(module, compiler::start_procedure_name(module.files[0]), 0, 0);
    module.functions.push_back(empty.finish());
  }

  bool initial_values = false;
  for (const compiler::StaticVariable& variable : file.statics) {
    initial_values = initial_values || variable.initial != compiler::no_node;
  }
  if (initial_values) {
    // A routine of no name a program can call: it runs once, before the
    // program starts.
    const compiler::Routine none;
    module.functions.push_back(guarded(file, file.statics.front().position, [&] {
      return RoutineGenerator(file, module, none).static_initialiser("(STATICS)");
    }));
    module.static_init = static_cast<std::int32_t>(module.functions.size() - 1);
  }
  module.name_lookup.lookup.reset();  // only the builders needed it
  return module;
}

}  // namespace textvid::codegen
