/*
 * Formats a software interrupt as one hex trace line, its vector with AX alone or all four
 * registers, and passes it to the sink.
 */
#include "platform/trace.hpp"

#include <cstdio>

namespace textvid::platform {

void Trace::write_line(std::uint8_t vector, const Registers& in, RegistersRead read) {
  // The longest line, 43 characters, fits here, so the count snprintf returns is the text's whole
  // length.
  char text[64];
  const int length =
      read == RegistersRead::ax
          ? std::snprintf(text, sizeof text, "INT %02Xh AX=%04Xh", unsigned{vector},
                          unsigned{in.ax})
          : std::snprintf(text, sizeof text, "INT %02Xh AX=%04Xh BX=%04Xh CX=%04Xh DX=%04Xh",
                          unsigned{vector}, unsigned{in.ax}, unsigned{in.bx}, unsigned{in.cx},
                          unsigned{in.dx});
  sink_->line(std::string_view(text, static_cast<std::size_t>(length)));
}

}  // namespace textvid::platform
