#include "fuzz/call_session.hpp"

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "byte_reader.hpp"
#include "module/module.hpp"
#include "value_text.hpp"

namespace textvid::fuzz {
namespace {

using binding::Value;
using Kind = Argument::Kind;

// Spellings a script may use: some reach a function (case does not
// matter, nor characters past the tenth), some reach none.
const std::array<std::string, 13>& odd_names() {
  static const std::array<std::string, 13> names = {
      "show",
      "ShowFormat",
      "box_attr",
      "SHOWFORMATX",
      "FACESCROLLING",
      "MouseKey",
      "MOUSEFACES",
      "BOX_ATTRIBUTE",
      "",
      "SAVE",
      std::string("ALTKEY\0X", 8),
      std::string(300, 'W'),
      "mousehideX",
  };
  return names;
}

const double infinity = std::numeric_limits<double>::infinity();
// Values whose 16-bit integer is small (or 0): fractions, signed zeros,
// non-finite numbers, and numbers that wrap round to the screen.
const std::array<double, 24> small_edges = {
    0,
    1,
    -1,
    24,
    25,
    79,
    80,
    81,
    0.5,
    -0.5,
    -0.0,
    0.99999,
    -1.5,
    24.9,
    -24.99,
    4.9e-324,
    infinity,
    -infinity,
    std::numeric_limits<double>::quiet_NaN(),
    65535,
    65536,
    65616,
    -65536,
    9007199254740992.0,
};
// Values at or near the limits of bytes and 16-bit words, and beyond.
const std::array<double, 14> large_edges = {
    127, 128, 255, 256, 2047, 2048, 32767, -32768, 32768, 1e9, -1e9, 1e300, -1e300, 4096.5,
};

// Decodes one argument (see the layout in the header).
Argument read_argument(ByteReader& in, const SessionOptions& options) {
  std::uint8_t kind = in.byte();
  if (!options.large_numbers && kind >= 80 && kind < 112) kind = 0;
  Argument a;
  a.kind = Kind::value;
  if (kind < 56) {
    a.value = binding::Value(in.byte() % 100 - 10);
  } else if (kind < 80) {
    a.value = binding::Value(small_edges[in.byte() % small_edges.size()]);
  } else if (kind < 92) {
    a.value = binding::Value(large_edges[in.byte() % large_edges.size()]);
  } else if (kind < 104) {
    a.value = binding::Value(static_cast<std::int16_t>(in.word()));
  } else if (kind < 112) {
    a.value = binding::Value(in.raw_double());
  } else if (kind < 136) {
    a.value = binding::Value(in.text(in.byte() % 64));
  } else if (kind < 152) {
    const std::size_t length = in.word() % 8192;
    a.value = binding::Value(std::string(length, static_cast<char>(in.byte())));
  } else if (kind < 168) {
    a.value = binding::Value(std::string());
  } else if (kind < 176) {
    std::string text = in.text(in.byte() % 64);
    for (char& c : text) {
      if (static_cast<std::uint8_t>(c) < 0x40) c = '\0';
    }
    a.value = binding::Value(std::move(text));
  } else if (kind < 184) {
    a.value = Value();
  } else if (kind < 192) {
    a.value = binding::Value((in.byte() & 1) != 0);
  } else if (kind < 212) {
    a.kind = Kind::reference;
    a.variable = in.byte() % variable_count;
  } else if (kind < 232) {
    a.kind = Kind::lent;
    a.variable = in.byte() % variable_count;
  } else if (kind < 240) {
    a.kind = Kind::null_reference;
  } else {
    a.kind = Kind::missing;
  }
  return a;
}

std::vector<Argument> read_arguments(ByteReader& in, std::optional<Function> function,
                                     const SessionOptions& options) {
  const std::uint8_t count = in.byte();
  const std::size_t n =
      count < 200 && function ? function_arity[static_cast<std::size_t>(*function)] : count % 10u;
  std::vector<Argument> arguments;
  arguments.reserve(n);
  for (std::size_t i = 0; i < n; ++i) arguments.push_back(read_argument(in, options));
  return arguments;
}

}  // namespace

binding::NameTable module_name_table() {
  binding::NameTable names;
  module::register_functions(names);
  return names;
}

SessionOutcome run_session(std::span<const std::uint8_t> input, CheckedModule& module,
                           const SessionOptions& options) {
  ByteReader in(input);
  module.restart();
  // Prints a step when echoing; its text is only made then.
  const auto echo = [&](auto text) {
    if (options.echo) std::fprintf(stderr, "%s\n", std::string(text()).c_str());
  };
  const auto read_mouse = [&] {
    platform::MouseDriver::State state;
    state.buttons = in.word();
    state.x = in.word();
    state.y = in.word();
    echo([&] {
      return "mouse at x " + std::to_string(state.x) + ", y " + std::to_string(state.y) +
             ", buttons " + std::to_string(state.buttons);
    });
    module.set_mouse_state(state);
  };

  const std::uint8_t mode = in.byte();
  const bool installed = (in.byte() & 1) != 0;
  echo([&] {
    return "mode " + std::to_string(mode) + (installed ? ", driver installed" : ", no driver");
  });
  module.set_mode(mode);
  module.set_mouse_installed(installed);
  read_mouse();
  const std::uint8_t shift_flags = in.byte();
  echo([&] { return "shift flags " + std::to_string(shift_flags); });
  module.set_shift_flags(shift_flags);

  SessionOutcome outcome;
  for (std::size_t step = 0; step < options.max_steps && !in.empty(); ++step) {
    const std::uint8_t op = in.byte();
    std::string name;
    std::optional<Function> function;
    if (op < 168) {
      function = static_cast<Function>(op % function_names.size());
      name = function_names[static_cast<std::size_t>(*function)];
    } else if (op < 192) {
      name = odd_names()[(op - 168u) % odd_names().size()];
      function = module.resolve(name);
    } else if (op < 200) {
      const std::uint8_t new_mode = in.byte();
      echo([&] { return "mode " + std::to_string(new_mode); });
      module.set_mode(new_mode);
      continue;
    } else if (op < 208) {
      const bool now_installed = (in.byte() & 1) != 0;
      echo([&] { return now_installed ? "driver installed" : "driver removed"; });
      module.set_mouse_installed(now_installed);
      continue;
    } else if (op < 216) {
      read_mouse();
      continue;
    } else if (op < 224) {
      const std::uint8_t flags = in.byte();
      echo([&] { return "shift flags " + std::to_string(flags); });
      module.set_shift_flags(flags);
      continue;
    } else if (op < 240) {
      const int variable = in.byte() % variable_count;
      const Argument a = read_argument(in, options);
      const Value value = a.kind == Kind::value ? a.value : Value();
      echo([&] { return "v" + std::to_string(variable) + " := " + value_text(value); });
      module.assign(variable, value);
      continue;
    } else {
      name = in.text(in.byte() % 24u);
      function = module.resolve(name);
    }

    const std::vector<Argument> arguments = read_arguments(in, function, options);
    echo([&] { return CheckedModule::describe(name, arguments); });
    CheckedModule::Outcome called = module.call(name, arguments);
    if (called.called) {
      ++outcome.calls;
      ++outcome.calls_by_function[static_cast<std::size_t>(*called.called)];
    }
    if (called.fault) {
      outcome.fault = std::move(called.fault);
      break;
    }
  }
  return outcome;
}

}  // namespace textvid::fuzz
