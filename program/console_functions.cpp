// `?`, `??` (QOUT and QQOUT, as the standard header turns them) and INKEY,
// the console of the run reached through its host, and QUIT.
#include <array>
#include <cstdint>
#include <string>

#include "charset/cp437.hpp"
#include "charset/utf8.hpp"
#include "natives.hpp"
#include "run_host.hpp"
#include "values/date.hpp"
#include "values/number.hpp"
#include "vm/errors.hpp"

namespace textvid::program {
namespace {

// Code page 437 bytes as the console's UTF-8: ASCII as it is, the rest as
// the PC's glyphs.
void append_text(std::string& out, std::string_view bytes) {
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x7F) out.push_back(c);
    else charset::append_utf8(out, charset::glyph(byte));
  }
}

// A value as `?` shows it: a number in its width, a date as SET DATE has it.
void append_item(std::string& out, const vm::Item& item, const runtime::Context& context) {
  switch (item.type()) {
    case vm::Type::number:
      out += values::display_number({item.number(), item.width(), item.decimals()},
                                    context.settings());
      break;
    case vm::Type::string:
    case vm::Type::memo: append_text(out, item.text()); break;
    case vm::Type::logical: out += item.logical() ? ".T." : ".F."; break;
    case vm::Type::date: out += values::dtoc(item.day(), context.settings()); break;
    case vm::Type::nil: out += "NIL"; break;
    case vm::Type::array: out += "{...}"; break;
    case vm::Type::block: out += "{||...}"; break;
    default: out += "Object"; break;
  }
}

constexpr std::uint64_t print_units_per_byte = 16;

void print(vm::Run& run, vm::Args& args, std::string& line) {
  const RunHost& host = host_of(run);
  // Each byte is turned into its glyph's UTF-8 and written out when the
  // line ends: work the budget counts once the bytes are known, at about
  // what a statement costs for four of them.
  const std::size_t before = line.size();
  for (std::uint32_t i = 0; i < args.count(); ++i) {
    if (i > 0) line.push_back(' ');
    append_item(line, args[i], host);
    if (line.size() > max_print_line) {
      line.resize(max_print_line);
      vm::ErrorSpec spec;
      spec.code = vm::GenCode::STROVERFLOW;
      spec.description = "'?' line longer than " + std::to_string(max_print_line) + " bytes";
      spec.operation = "QOUT";
      run.raise(std::move(spec));
      return;
    }
  }
  run.charge_work((line.size() - before) * print_units_per_byte);
}

void qout(vm::Run& run, vm::Args& args) { print(run, args, host_of(run).start_line()); }
void qqout(vm::Run& run, vm::Args& args) { print(run, args, host_of(run).current_line()); }

// INKEY([seconds]): no argument does not wait, 0 waits for a key, more
// waits up to that long.
void inkey(vm::Run& run, vm::Args& args) {
  binding::KeyWait wait;
  const vm::Item& seconds = args[0];
  if (seconds.is_number() && seconds.number() == 0) {
    wait.kind = binding::KeyWait::Kind::forever;
  } else if (seconds.is_number() && seconds.number() > 0) {
    wait.kind = binding::KeyWait::Kind::seconds;
    wait.seconds = seconds.number();
  }
  RunHost& host = host_of(run);
  host.end_line();  // what was printed shows before the program waits
  int key = 0;
  try {
    key = host.console().inkey(wait);
  } catch (const binding::NativeError& error) {
    vm::ErrorSpec spec;
    spec.description = error.what();
    args.set_result(run.raise(std::move(spec)));
    return;
  }
  args.set_result(vm::Item::integer(key));
}

// QUIT (std.ch makes it __Quit()): the program ends here, as at its
// last statement; run_program() catches what this throws.
void quit(vm::Run&, vm::Args&) { throw QuitRequested{}; }

constexpr std::array table{
    vm::NativeEntry{"__QUIT", quit},
    vm::NativeEntry{"QOUT", qout},
    vm::NativeEntry{"QQOUT", qqout},
    vm::NativeEntry{"INKEY", inkey},
};

}  // namespace

std::span<const vm::NativeEntry> host_functions() { return table; }

}  // namespace textvid::program
