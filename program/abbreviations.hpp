// Built-in functions called by an abbreviation of their name, as the
// original compiler took them: `SUBS(` is SUBSTR, `TRAN(` TRANSFORM.
#pragma once

#include <cstddef>
#include <span>

#include "bytecode/module.hpp"
#include "vm/native.hpp"

namespace textvid::program {

// The fewest letters an abbreviation of a built-in name has.
inline constexpr std::size_t shortest_abbreviation = 4;

// Resolves, once at link time, each call `program` left unresolved whose
// name (its significant part, at least four letters) begins the name of
// exactly one native of `natives`, the table it was linked with, to that
// native. Routines the files define and natives named in full were found
// by the linker first; a name that begins two natives stays unresolved
// (an Undefined function error if reached), as no choice would be sure.
void resolve_abbreviations(bytecode::Program& program, std::span<const vm::NativeEntry> natives);

}  // namespace textvid::program
