// ERRORBLOCK, ERRORNEW, DOSERROR, PROCNAME, PROCLINE: the error block,
// Error objects, and where the run is.
#include <algorithm>
#include <cstdint>
#include <string>

#include "arguments.hpp"
#include "bytecode/names.hpp"
#include "runtime/functions.hpp"

namespace textvid::runtime {

namespace {

using vm::Args;
using vm::Item;
using vm::Run;

// ERRORBLOCK([bNew]): the block in force; a block given replaces it.
void errorblock(Run& run, Args& args) {
  args.set_result(run.error_block);
  if (args[0].is_block()) run.error_block = args[0];
}

// ERRORNEW(): an Error with Clipper's defaults: empty texts, zero codes,
// severity error (2), allowing nothing, tried 0 times, ARGS NIL.
void errornew(Run& run, Args& args) {
  const vm::NativeClass& type = Run::error_class();
  Item error = run.heap().make_object(type, static_cast<std::uint32_t>(type.variables.size()));
  Item* variables = error.object()->variables();
  auto set = [&](std::string_view name, Item value) {
    const auto at = std::find(type.variables.begin(), type.variables.end(), name);
    if (at != type.variables.end()) variables[at - type.variables.begin()] = std::move(value);
  };
  for (std::string_view text : {"DESCRIPTION", "SUBSYSTEM", "OPERATION", "FILENAME"}) {
    set(text, text_item(run, ""));
  }
  for (std::string_view number : {"GENCODE", "SUBCODE", "OSCODE", "TRIES"}) {
    set(number, count_item(0));
  }
  set("SEVERITY", count_item(static_cast<std::int32_t>(vm::Severity::error)));
  for (std::string_view flag : {"CANDEFAULT", "CANRETRY", "CANSUBSTITUTE"}) {
    set(flag, Item::logical(false));
  }
  args.set_result(std::move(error));
}

// DOSERROR([nNew]): the last DOS error code the runtime recorded; a
// number given replaces it.
void doserror(Run& run, Args& args) {
  Context& context = context_of(run);
  args.set_result(count_item(context.dos_error()));
  if (args[0].is_number())
    context.set_dos_error(static_cast<int>(std::clamp<std::int64_t>(whole(args[0]), 0, 0xFFFF)));
}

// The routine `level` calls out (0: the one calling PROCNAME); false for a
// level below 0 or past the outermost. A level not a number counts as 0.
bool caller_at(Run& run, const Item& level, Run::Caller& caller) {
  const std::int64_t n = level.is_number() ? whole(level) : 0;
  // The host's own routines count as past the outermost.
  return n >= 0 && n <= UINT32_MAX && run.caller(static_cast<std::uint32_t>(n), caller) &&
         !bytecode::is_host_routine(caller.name);
}

// PROCNAME([nLevel]): the routine's name, "" past the outermost.
void procname(Run& run, Args& args) {
  Run::Caller caller;
  args.set_result(text_item(run, caller_at(run, args[0], caller) ? caller.name : ""));
}

// PROCLINE([nLevel]): the line it is at, 0 past the outermost.
void procline(Run& run, Args& args) {
  Run::Caller caller;
  args.set_result(count_item(caller_at(run, args[0], caller) ? caller.line : 0));
}

// The Error object's variable `name`; NIL when it has none.
vm::Item error_variable(const Item& error, std::string_view name) {
  const vm::NativeClass& type = Run::error_class();
  const auto at = std::find(type.variables.begin(), type.variables.end(), name);
  if (at == type.variables.end()) return Item();
  return error.object()->variables()[at - type.variables.begin()];
}

std::string error_text(const Item& error, std::string_view name) {
  const Item value = error_variable(error, name);
  return value.is_string() ? std::string(value.text()) : std::string();
}

std::int32_t error_number(const Item& error, std::string_view name) {
  const Item value = error_variable(error, name);
  return value.is_number() ? static_cast<std::int32_t>(whole(value)) : 0;
}

// __DEFERROR(oError): what the run's first error block does, as Clipper's
// standard ErrorSys: Zero divide gives 0; an open error caused by a DOS
// sharing violation (32), or a lock failing in APPEND BLANK, gives .F.
// when the error allows a default (the table layer's NETERR()). Any
// other error ends the run at the statement that raised it, with its
// description, its file name or operation, and the DOS error when there
// is one. Anything but an Error object is passed over (NIL).
void deferror(Run& run, Args& args) {
  const Item error = args[0];
  if (!error.is_object() || error.object()->type != &Run::error_class()) return;
  const std::int32_t code = error_number(error, "GENCODE");
  if (code == static_cast<std::int32_t>(vm::GenCode::ZERODIV)) {
    args.set_result(count_item(0));
    return;
  }
  const Item may_default = error_variable(error, "CANDEFAULT");
  const bool can_default = may_default.is_logical() && may_default.logical();
  constexpr std::int32_t open_error = 21, append_lock = 40, sharing_violation = 32;
  if (can_default && ((code == open_error && error_number(error, "OSCODE") == sharing_violation) ||
                      code == append_lock)) {
    args.set_result(Item::logical(false));
    return;
  }
  vm::ErrorSpec spec;
  spec.code = static_cast<vm::GenCode>(code);
  spec.sub_code = error_number(error, "SUBCODE");
  spec.description = error_text(error, "DESCRIPTION");
  if (spec.description.empty()) spec.description = "Error";
  const std::string file = error_text(error, "FILENAME");
  spec.operation = file.empty() ? error_text(error, "OPERATION") : file;
  if (const std::int32_t os_code = error_number(error, "OSCODE"); os_code != 0) {
    spec.operation += (spec.operation.empty() ? "" : " ") + std::string("(DOS Error ") +
                      std::to_string(os_code) + ")";
  }
  // With no block in force, raising ends the run at this point, which the
  // program's host reports at the statement the error came from.
  run.error_block = Item();
  run.raise(std::move(spec));
}

constexpr vm::NativeEntry functions[] = {
    {"ERRORBLOCK", errorblock}, {"ERRORNEW", errornew}, {"DOSERROR", doserror},
    {"PROCNAME", procname},     {"PROCLINE", procline}, {"__DEFERROR", deferror},
};

}  // namespace

std::span<const vm::NativeEntry> error_functions() { return functions; }

}  // namespace textvid::runtime
