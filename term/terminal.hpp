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
#include "term/terminal_port.hpp"
#include "term/undo_stack.hpp"

struct screen;

namespace textvid::term {

class Terminal final : public TerminalPort {
 public:
  // Takes the terminal over, each change recorded with its undo: signal
  // handlers, a UTF-8 character type, ncurses on the alternate screen,
  // input without echo, line editing or flow control (the signal keys
  // kept), mouse reports with all motion, focus reports, xterm's meta key
  // sending ESC, the keyboard protocol's flags pushed. Throws
  // std::runtime_error when the terminal cannot be driven (a type terminfo
  // does not know, or one without cursor addressing); what was already
  // changed is undone then.
  Terminal();
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Gives the terminal back as it was found. Later calls do nothing.
  void restore();

  // Draws only the cells that changed since the last frame, at the top
  // left, with a notice when the terminal is smaller than the page.
  void draw(const Frame& frame, int mode) override;
  void place_cursor(std::optional<CellPosition> at) override { text_cursor_ = at; }
  std::string read(std::chrono::milliseconds timeout) override;
  // The run ends by SIGHUP also when the terminal went away.
  SignalOutcome handle_signals() override;
  void suspend() override;
  std::optional<std::uint8_t> kernel_shift_state() const override;

 private:
  // The message for a terminal type the live view refuses.
  static std::string refusal(std::string_view what);
  // Reads and drops the terminal's input up to its answer to a request
  // sent now (or a second without one), then what the kernel still holds.
  void drain_input();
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
  bool cursor_hidden_ = false;
  std::optional<CellPosition> text_cursor_;  // where the BIOS shows it
  bool cursor_shown_ = false;                // curs_set(1) in effect
  bool repaint_ = true;
  std::optional<Frame> drawn_;
  int drawn_mode_ = -1;
  // Last, so that its undos run while everything they use still exists,
  // also when the constructor throws.
  UndoStack steps_;
};

}  // namespace textvid::term
