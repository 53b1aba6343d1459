#include <algorithm>
#include <string>

#include "codegen/macro.hpp"
#include "natives.hpp"
#include "program/program.hpp"
#include "run_host.hpp"
#include "start.hpp"
#include "vm/errors.hpp"
#include "vm/hooks.hpp"
#include "vm/run.hpp"

namespace textvid::program {
namespace {

class Macros final : public vm::MacroCompiler {
 public:
  bool compile(std::string_view text, bytecode::Module& module, std::string& error) override {
    return codegen::compile_macro(text, module, error);
  }
};

// An error the default error handler ended the run at is placed at the
// statement that raised it: the first call the handler's block came
// through, without the routine's name.
RunError run_error(const vm::RunError& error) {
  std::string text = error.what();
  if (text.starts_with(std::string(error_system_file) + ":")) {
    const std::string message = ": error: " + error.message();
    const std::string call = "\n  called from ";
    const std::size_t first = text.find(call);
    if (first != std::string::npos) {
      const std::size_t start = first + call.size();
      const std::size_t end = std::min(text.find('\n', start), text.size());
      const std::size_t in = text.rfind(" in ", end);
      if (in != std::string::npos && in > start) {
        text = text.substr(start, in - start) + message + text.substr(end);
      }
    }
  }
  return RunError(text);
}

}  // namespace

void run_program(const Program& program, binding::Console& console, const vm::Limits& limits) {
  RunHost host(console);
  Macros macros;
  try {
    vm::Run run(program.linked, program.natives, limits);
    run.set_macro_compiler(&macros);
    runtime::install(run, host);
    run.execute();
  } catch (const QuitRequested&) {
    // QUIT: the program's end.
  } catch (const vm::RunError& error) {
    host.end_line();
    throw run_error(error);
  } catch (...) {
    host.end_line();  // a console that ends the run early still gets the line
    throw;
  }
  host.end_line();
}

}  // namespace textvid::program
