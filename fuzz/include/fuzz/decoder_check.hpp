// The live terminal's input decoder fed hostile bytes, split and timed as
// the input says, and what it must answer them with.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace textvid::fuzz {

// An input is steps: a step byte, then up to 15 bytes the terminal sends.
// The step byte's low four bits are how many bytes follow, its high four
// bits how long (in 8 ms units) passed since the last step; when the
// escape timeout passed meanwhile, expire() runs first, as the live loop
// does. A second decoder gets each step's bytes one at a time at the same
// instant: how read() splits bytes that arrive together must not change
// what they mean (up to a control sequence cut off as garbage at 64
// bytes, after which the split decides where decoding resumes). Checks after each step that both
// decoders report the same events, that a deadline lies within the escape timeout of the last
// bytes, that expire() at the deadline leaves nothing waiting, and that
// mouse reports hold buttons 0-7 at a column and row of at least 0.
// Returns how the decoder failed, or nothing.
std::optional<std::string> check_decoding(std::span<const std::uint8_t> input);

}  // namespace textvid::fuzz
