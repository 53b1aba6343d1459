#include "input/keyboard.hpp"

#include "binding/call.hpp"
#include "platform/pc.hpp"
#include "platform/shift_flags.hpp"

namespace textvid::input {

void alt_key() {
  const platform::Registers out = platform::int86(0x16, {.ax = 0x0200});
  // Only the four shift keys count; the lock and insert states do not.
  const std::uint8_t held = platform::low(out.ax) & platform::shift_flag::shift_keys;
  const bool alt_alone = held == platform::shift_flag::alt;
  binding::return_int(alt_alone ? 1 : 0);
}

}  // namespace textvid::input
