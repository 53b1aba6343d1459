// The service trace: one line per BIOS or mouse-driver call, naming the
// interrupt and the input registers that service reads.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/registers.hpp"

namespace textvid::platform {

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void line(std::string_view text) = 0;
};

enum class RegistersRead { ax, ax_bx_cx_dx };

class Trace {
 public:
  void attach(TraceSink* sink) { sink_ = sink; }
  bool attached() const { return sink_ != nullptr; }

  // `INT 33h AX=0002h`, or with all four:
  // `INT 10h AX=0601h BX=1F00h CX=0000h DX=184Fh`. Without a sink this is
  // one test, inline; with one, the line is formatted on the stack.
  void service(std::uint8_t vector, const Registers& in, RegistersRead read) {
    if (sink_ != nullptr) [[unlikely]]
      write_line(vector, in, read);
  }

 private:
  void write_line(std::uint8_t vector, const Registers& in, RegistersRead read);

  TraceSink* sink_ = nullptr;
};

}  // namespace textvid::platform
