// A fuzz input read as a session with the module: the machine's setup,
// then a stream of calls by name with arbitrary arguments, mixed with the
// host's changes to the machine, every call checked by CheckedModule.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "binding/name_table.hpp"
#include "fuzz/checked_module.hpp"

namespace textvid::fuzz {

// The layout, byte by byte (words low byte first; reading past the end
// gives zeros):
//
//   session  := mode flags buttons:word x:word y:word shift-flags step*
//               (flags bit 0: the mouse driver is installed)
//   step     := op   < 168  a call of function_names[op % 12] with args
//                    < 192  a call of an odd spelling (lower case, too
//                           long, unknown, empty, with a NUL) with args
//                    < 200  mode:byte          the host sets the mode
//                    < 208  installed:byte     bit 0 installs the driver
//                    < 216  buttons x y:words  the pointer moves
//                    < 224  shift-flags:byte
//                    < 240  variable:byte argument, a plain value assigned
//                    else   length:byte and length % 24 bytes as the name,
//                           a call with args
//   args     := count:byte, then as many arguments as the function the
//               name reaches takes when count < 200, else count % 10;
//               each one
//   argument := kind < 56   a small integer, byte % 100 - 10
//                    < 80   a small edge: fractions, -0, inf, NaN, wraps
//                    < 92   a large edge: byte and word limits, 1e300
//                    < 104  a 16-bit integer, word as signed
//                    < 112  eight bytes as any double
//                    < 136  a string of byte % 64 bytes as they are
//                    < 152  a string of word % 8192 copies of a byte
//                    < 168  the empty string
//                    < 176  a string of byte % 64 bytes, those below 40h
//                           made NUL
//                    < 184  NIL
//                    < 192  a logical, byte bit 0
//                    < 212  a variable by reference, byte % 4
//                    < 232  a variable lent as it is, byte % 4
//                    < 240  a reference to nothing
//                    else   missing
struct SessionOptions {
  std::size_t max_steps = 256;
  // Without large numbers, kinds 80 to 111 read as small integers: no
  // rectangle then spans more than about a hundred rows or columns, and a
  // long stream of random calls stays cheap.
  bool large_numbers = true;
  bool echo = false;  // print each step to stderr before taking it
};

struct SessionOutcome {
  std::size_t calls = 0;  // calls that reached one of the twelve
  std::array<std::size_t, function_names.size()> calls_by_function{};
  std::optional<std::string> fault;  // the first broken invariant; the session stopped there
};

// Restarts `module` and takes it through the session `input` describes.
SessionOutcome run_session(std::span<const std::uint8_t> input, CheckedModule& module,
                           const SessionOptions& options = {});

// A name table holding the module's twelve functions.
binding::NameTable module_name_table();

}  // namespace textvid::fuzz
