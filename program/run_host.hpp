// What a run of a program keeps besides the VM's own state: the runtime
// library's and the screen's context, the console, the `?` line being
// written to the output stream and the binding adapter's scratch storage.
// The run's host, so every native reaches it through the run it is given.
#pragma once

#include <string>

#include "binding/console.hpp"
#include "binding_adapter.hpp"
#include "charset/cp437.hpp"
#include "charset/utf8.hpp"
#include "crt/context.hpp"
#include "typeahead.hpp"
#include "vm/run.hpp"

namespace textvid::program {

class RunHost final : public crt::Context {
 public:
  explicit RunHost(binding::Console& console) : console_(console) {}

  void poll() override { console_.poll(); }
  binding::Console& console() { return console_; }

  // What `?` and `??` print goes to the screen (crt/) and, as text, to the
  // console's output stream: QOUT starts a line and QQOUT adds to it; a
  // line goes to the console when the next one starts, before INKEY reads
  // a key, and at the run's end, so `??` output joins the line before it.
  void stream_new_line() override {
    end_line();
    line_open_ = true;
  }
  // Code page 437 bytes as the console's UTF-8: ASCII as it is, the rest
  // as the PC's glyphs.
  void stream_text(std::string_view bytes) override {
    line_open_ = true;
    for (const char c : bytes) {
      const auto byte = static_cast<std::uint8_t>(c);
      if (byte < 0x7F) line_.push_back(c);
      else charset::append_utf8(line_, charset::glyph(byte));
    }
  }
  void printer_write(std::string_view bytes) override { console_.print_printer(bytes); }
  void end_line() {
    if (!line_open_) return;
    line_open_ = false;
    console_.print_line(line_);
    line_.clear();
  }

  BindingScratch& scratch() { return scratch_; }
  Typeahead& typeahead() { return typeahead_; }

  // OUTSTD joins the `?` lines' stream as `??` does, a line feed ending
  // the line (a carriage return dropped; a `?` after it starts the next
  // line, with no empty one between as on a terminal); OUTERR goes to
  // standard error.
  // Both as UTF-8, as the console shows them (standard_streams.cpp).
  void write_standard_output(std::string_view bytes) override;
  void write_standard_error(std::string_view bytes) override;

 private:
  binding::Console& console_;
  std::string line_;
  bool line_open_ = false;
  BindingScratch scratch_;
  Typeahead typeahead_;
};

// run() always installs a RunHost, the only host a program's natives see.
inline RunHost& host_of(vm::Run& run) { return static_cast<RunHost&>(*run.host()); }

}  // namespace textvid::program
