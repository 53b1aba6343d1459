// What the runtime's functions keep between calls: the SETs values/ reads
// and the clock DATE(), TIME() and SECONDS() read. One Context per run,
// installed as the run's host (a host with state of its own derives from
// it), so every native reaches it through the Run it is given.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "runtime/host_files.hpp"
#include "runtime/set.hpp"
#include "values/date.hpp"
#include "values/settings.hpp"
#include "vm/hooks.hpp"
#include "vm/run.hpp"

namespace textvid::runtime {

// The time of day and the date, as the machine's local clock tells them;
// tests install one that stands still.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual values::Date today() const = 0;
  // Seconds since midnight, to the hundredth.
  virtual double seconds() const = 0;
};

// The host's own clock (stateless).
const Clock& system_clock();

class Context : public vm::Host {
 public:
  explicit Context(const Clock& clock = system_clock());

  // SET DATE, CENTURY, EPOCH, DECIMALS, FIXED, EXACT. The VM's operators
  // read EXACT and DECIMALS from the run itself: change them here only
  // through set_settings, which passes them on.
  const values::Settings& settings() const { return settings_; }
  void set_settings(vm::Run& run, const values::Settings& settings);

  // A setting values::Settings does not hold (SET DELETED, SET DEVICE,
  // ...), as SET() last took it; the layers that act on one read it here.
  struct KeptSetting {
    bool logical = false;
    double number = 0;
    std::string text;
  };
  const KeptSetting& kept(SetNumber number) const {
    return kept_[static_cast<std::size_t>(number)];
  }
  KeptSetting& kept(SetNumber number) { return kept_[static_cast<std::size_t>(number)]; }

  // DOSERROR(): the last DOS error code a file function recorded.
  int dos_error() const { return dos_error_; }
  void set_dos_error(int code) { dos_error_ = code; }

  // FERROR(): the DOS error the last file function met, 0 for none.
  DosError file_error() const { return file_error_; }
  void set_file_error(DosError code) { file_error_ = code; }
  // The files the script holds open; closed when the context goes.
  FileTable& files() { return files_; }

  // OUTSTD's and OUTERR's bytes (code page 437). By default the process's
  // standard output and error; a host with a stream of its own for `?`
  // output sends OUTSTD's there.
  virtual void write_standard_output(std::string_view bytes);
  virtual void write_standard_error(std::string_view bytes);

  const Clock& clock() const { return *clock_; }
  void set_clock(const Clock& clock) { clock_ = &clock; }

 private:
  values::Settings settings_;
  const Clock* clock_;
  int dos_error_ = 0;
  DosError file_error_ = DosError::none;
  FileTable files_;
  std::array<KeptSetting, set_count + 1> kept_;  // by number; held ones unused
};

// Makes `context` the run's host and hands the run its SETs.
void install(vm::Run& run, Context& context);

// The run's context. A run whose host is not a Context is a host that was
// set up wrongly, not a script's fault: std::logic_error.
Context& context_of(vm::Run& run);

}  // namespace textvid::runtime
