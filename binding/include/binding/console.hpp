// What a running program needs from the world around it: somewhere to
// print and a keyboard. Headless runs answer from a list of keys; the live
// terminal answers from the person at it. Every runtime (the script
// language, the Clipper VM's host) reaches them through this.
#pragma once

#include <string_view>

#include "binding/native_error.hpp"

namespace textvid::binding {

// How long INKEY waits: INKEY() not at all, INKEY(0) until a key comes,
// INKEY(n) up to n seconds.
struct KeyWait {
  enum class Kind { none, forever, seconds } kind = Kind::none;
  double seconds = 0;
};

class Console {
 public:
  virtual ~Console() = default;
  // One line of `?` output, UTF-8, without its newline.
  virtual void print_line(std::string_view text) = 0;
  // The next key code (code page 437 byte for a character, the xBase codes
  // for other keys), or 0 when none came within `wait`. May throw
  // NativeError, which the runtime reports as INKEY's error.
  virtual int inkey(KeyWait wait) = 0;
  // Called by the runtime every few hundred statements, so that a live
  // front end can keep the screen current while a program computes.
  virtual void poll() {}
  // Bytes the program sends to the printer, as it wrote them (code page
  // 437, CR LF between lines, FF between pages); dropped by default.
  virtual void print_printer(std::string_view) {}
};

}  // namespace textvid::binding
