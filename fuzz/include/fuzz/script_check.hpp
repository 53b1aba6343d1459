// A script's text loaded and run headless on a fresh machine, and what the
// host must answer any text with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "script/lexer.hpp"
#include "script/script_error.hpp"

namespace textvid::fuzz {

// The file name scripts run under, as errors name it.
inline constexpr std::string_view script_file = "fuzz.prg";

// The step limit the fuzz target runs scripts with.
inline constexpr std::uint64_t fuzz_script_steps = 10000;
// The screen cells a run may have the module visit (work_budget.hpp).
inline constexpr std::uint64_t script_work_cells = 30'000'000;

// Loads `source` and runs it for at most `max_steps` statements and
// script_work_cells screen cells, with keys 'A', Enter and Esc and then
// none for INKEY. The host must either finish,
// or stop with a ScriptError printed `fuzz.prg:LINE:COL: error: MESSAGE`
// whose line and column lie in `source` and whose message is one line;
// every `?` line must be UTF-8. Returns how it failed to, or nothing.
std::optional<std::string> check_script(std::string_view source, script::Encoding encoding,
                                        std::uint64_t max_steps);

// Why `error` is not a one-line error at a line and column of `source`
// (a column may point just past the line's last byte), or nothing.
std::optional<std::string> misplaced(const script::ScriptError& error, std::string_view source);

}  // namespace textvid::fuzz
