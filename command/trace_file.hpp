// The service trace written to a file, or to standard error for "-",
// bounded in size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "binding/console.hpp"
#include "output_file.hpp"
#include "platform/trace.hpp"

namespace textvid::command {

class TraceFile : public platform::TraceSink {
 public:
  // Starts the trace; the file is replaced only by commit(), so a run that
  // fails leaves an existing file as it was. Throws FileError.
  TraceFile(const std::string& path, std::uint64_t max_bytes);

  // Called inside the module's service calls, some from destructors, so it
  // never throws: a line that cannot be written, or would take the trace
  // past max_bytes, ends the trace there, and check() reports it.
  void line(std::string_view text) override;
  // Throws FileError once a line could not be written.
  void check() const;
  // Throws FileError.
  void commit();

 private:
  OutputFile file_;
  std::string path_;
  std::uint64_t max_bytes_;
  std::uint64_t written_ = 0;
  std::optional<std::string> failure_;
};

class Recording;

// A console that ends the run, between statements, once the trace or the
// recording has failed, or memory ran short (see memory_reserve.hpp): at
// the interpreter's next poll or INKEY, and so within a few hundred
// statements (whose lines the trace drops).
class TraceCheckingConsole : public binding::Console {
 public:
  TraceCheckingConsole(binding::Console& inner, const TraceFile* trace,
                       const Recording* recording = nullptr)
      : inner_(inner), trace_(trace), recording_(recording) {}

  void print_line(std::string_view text) override { inner_.print_line(text); }
  void print_printer(std::string_view bytes) override { inner_.print_printer(bytes); }
  int inkey(binding::KeyWait wait) override {
    check();
    return inner_.inkey(wait);
  }
  void poll() override {
    check();
    inner_.poll();
  }

 private:
  void check() const;

  binding::Console& inner_;
  const TraceFile* trace_;
  const Recording* recording_;
};

}  // namespace textvid::command
