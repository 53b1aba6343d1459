// The printer of a run (--printer FILE): the bytes the program sends to
// it, written through an OutputFile, so the file is replaced only when
// the run commits it, and bounded: a program printing past the bound
// ends its run with an error naming it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "binding/console.hpp"
#include "file_error.hpp"
#include "output_file.hpp"

namespace textvid::command {

inline constexpr std::uint64_t max_printer_bytes = 64 << 20;

class PrinterFile {
 public:
  explicit PrinterFile(const std::string& path)
      : path_(path), file_(path, stdout, "standard output") {}

  // Throws FileError past max_printer_bytes or when the write fails.
  void write(std::string_view bytes) {
    if (bytes.size() > max_printer_bytes - written_) {
      throw FileError("the printer file " + path_ + " would pass " +
                      std::to_string(max_printer_bytes) + " bytes");
    }
    written_ += bytes.size();
    file_.write(bytes);
  }
  void commit() { file_.commit(); }

 private:
  std::string path_;
  OutputFile file_;
  std::uint64_t written_ = 0;
};

// A console whose printer is `printer` (none: the printed bytes are
// dropped); everything else goes to `inner`.
class PrinterConsole : public binding::Console {
 public:
  PrinterConsole(binding::Console& inner, PrinterFile* printer)
      : inner_(inner), printer_(printer) {}

  void print_line(std::string_view text) override { inner_.print_line(text); }
  void print_printer(std::string_view bytes) override {
    if (printer_ != nullptr) printer_->write(bytes);
  }
  int inkey(binding::KeyWait wait) override { return inner_.inkey(wait); }
  void poll() override { inner_.poll(); }

 private:
  binding::Console& inner_;
  PrinterFile* printer_;
};

}  // namespace textvid::command
