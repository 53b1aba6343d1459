#include "input/keyboard.hpp"

#include "binding/call.hpp"
#include "platform/pc.hpp"
#include "platform/shift_flags.hpp"

namespace textvid::input {

void alt_key() {
  const platform::Registers out = platform::int86(0x16, {.ax = 0x0200});
  // Only the four shift keys count; the lock and insert states do not.
  constexpr std::uint8_t shift_keys = platform::shift_flag::right_shift |
                                      platform::shift_flag::left_shift |
                                      platform::shift_flag::ctrl | platform::shift_flag::alt;
  const bool alt_alone = (platform::low(out.ax) & shift_keys) == platform::shift_flag::alt;
  binding::return_int(alt_alone ? 1 : 0);
}

}  // namespace textvid::input
