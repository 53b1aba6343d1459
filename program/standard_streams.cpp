// OUTSTD's and OUTERR's bytes, as the run's host writes them.
#include <cstdio>
#include <string>

#include "charset/cp437.hpp"
#include "charset/utf8.hpp"
#include "run_host.hpp"

namespace textvid::program {
namespace {

void append_utf8(std::string& out, char c) {
  const auto byte = static_cast<std::uint8_t>(c);
  if (byte < 0x7F) out.push_back(c);
  else charset::append_utf8(out, charset::glyph(byte));
}

}  // namespace

void RunHost::write_standard_output(std::string_view bytes) {
  for (const char c : bytes) {
    if (c == '\n') {
      line_open_ = true;  // an empty line is a line too
      end_line();
    } else if (c != '\r') {
      // Past the bound a `?` line has, the line goes out and a new one starts.
      if (line_.size() >= crt::max_print_line) end_line();
      stream_text(std::string_view(&c, 1));
    }
  }
}

void RunHost::write_standard_error(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) append_utf8(text, c);
  std::fflush(stdout);
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace textvid::program
