// The terminal on standard input and output, driven as the live view: the
// one place that talks to ncurses, termios and the console's ioctls.
#pragma once

#include <termios.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "signal_watch.hpp"
#include "term/cell_style.hpp"
#include "term/frame.hpp"
#include "term/undo_stack.hpp"

struct screen;

namespace textvid::term {

class Terminal {
 public:
  // Takes the terminal over, each change recorded with its undo: signal
  // handlers, a UTF-8 character type, ncurses on the alternate screen,
  // input without echo, line editing or flow control (the signal keys
  // kept), mouse reports with all motion, focus reports, the keyboard
  // protocol's flags pushed. Throws std::runtime_error when the terminal
  // cannot be driven; what was already changed is undone then.
  Terminal();
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Gives the terminal back as it was found. Later calls do nothing.
  void restore();

  // Draws `frame` in video `mode` at the top left, only the cells that
  // changed since the last frame, with a notice when the terminal is
  // smaller than the page.
  void draw(const Frame& frame, int mode);

  // Waits up to `timeout` for input or a signal and returns the bytes that
  // came, if any.
  std::string read(std::chrono::milliseconds timeout);

  // Acts on the signals caught since the last call: stops on Ctrl+Z and
  // takes the terminal back on resume, takes a new size. Returns the
  // signal that ends the run (SIGHUP also when the terminal went away), or
  // 0.
  int handle_signals();
  // Gives the terminal back, stops the process, and takes the terminal
  // over again when it is continued.
  void suspend();

  // The kernel's keyboard shift state, on the Linux console only.
  std::optional<std::uint8_t> kernel_shift_state() const;

 private:
  void emit(std::string_view bytes);
  // Sends `on`, recording `off` as its undo (also written by a crash).
  void switch_mode(std::string on, std::string off);
  void take_size();
  void put_cell(int row, int column, Cell cell, int mode);

  SignalWatch signals_;
  screen* screen_ = nullptr;
  termios original_{};
  termios program_{};
  std::string crash_restore_;  // the undo bytes, newest first
  TerminalColours colours_;
  std::array<wchar_t, 256> glyphs_{};
  bool linux_console_ = false;
  bool hung_up_ = false;
  bool repaint_ = true;
  std::optional<Frame> drawn_;
  int drawn_mode_ = -1;
  // Last, so that its undos run while everything they use still exists,
  // also when the constructor throws.
  UndoStack steps_;
};

}  // namespace textvid::term
