// What the live console needs of the terminal: bytes in, frames out, the
// signals that stop, resume or end the run. Terminal is the real one; tests
// stand in their own.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "term/frame.hpp"

namespace textvid::term {

// What the signals caught since the last look came to.
struct SignalOutcome {
  int end = 0;           // the signal that ends the run, or 0
  bool resumed = false;  // the process was stopped and has been continued
};

class TerminalPort {
 public:
  virtual ~TerminalPort() = default;

  // Waits up to `timeout` for input or a signal and returns the bytes that
  // came, if any.
  virtual std::string read(std::chrono::milliseconds timeout) = 0;
  // Draws `frame` in video `mode`.
  virtual void draw(const Frame& frame, int mode) = 0;
  // Where the next frames show the text cursor: the video BIOS's cursor
  // cell, none while it is hidden. Nothing by default.
  virtual void place_cursor(std::optional<CellPosition>) {}
  // Acts on the signals caught since the last call: stops on Ctrl+Z and
  // takes the terminal back on resume, takes a new size.
  virtual SignalOutcome handle_signals() = 0;
  // Gives the terminal back, stops the process, and takes the terminal
  // over again when it is continued.
  virtual void suspend() = 0;
  // The kernel's keyboard shift state, on the Linux console only.
  virtual std::optional<std::uint8_t> kernel_shift_state() const = 0;
};

}  // namespace textvid::term
