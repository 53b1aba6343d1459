// The script console of a live run: `?` lines are held until the terminal
// is given back; INKEY and the interpreter's polls read the terminal, feed
// the emulated mouse and shift flags, and keep the screen current.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.hpp"
#include "script/console.hpp"
#include "term/input_decoder.hpp"
#include "term/live.hpp"
#include "term/press_latch.hpp"
#include "term/shift_tracker.hpp"
#include "terminal.hpp"

namespace textvid::term {

// Thrown out of the console when a signal (or its key, reported as an
// escape code) ends the run. Not a std::exception: no script error handler
// is meant to catch it.
struct Interrupted {
  int signal = 0;
};

class LiveConsole final : public script::Console {
 public:
  // The screen is redrawn at least this often while a script runs.
  static constexpr std::chrono::milliseconds frame_interval{20};
  // Keys typed ahead of the script beyond this many are dropped, as a PC's
  // keyboard buffer drops them.
  static constexpr std::size_t key_buffer_size = 64;

  LiveConsole(platform::Machine& machine, Terminal& terminal, FrameWatcher drawn = {})
      : machine_(machine), terminal_(terminal), drawn_(std::move(drawn)) {}

  void print_line(std::string_view text) override { printed_.emplace_back(text); }
  int inkey(script::KeyWait wait) override;
  void poll() override;

  const std::vector<std::string>& printed() const { return printed_; }

 private:
  using Clock = std::chrono::steady_clock;

  // A console call begins: what the script saw is settled.
  void begin_call();
  // Reads what the terminal sends within `wait` and passes it on.
  void pump(std::chrono::milliseconds wait);
  void handle(const InputEvent& event, Clock::time_point now);
  void draw();

  platform::Machine& machine_;
  Terminal& terminal_;
  FrameWatcher drawn_;
  InputDecoder decoder_;
  ShiftTracker shifts_;
  std::deque<int> keys_;
  // Mouse buttons and shift keys as the script is to see them.
  PressLatch buttons_;
  PressLatch shift_keys_;
  std::vector<std::string> printed_;
  Clock::time_point last_frame_{};
};

}  // namespace textvid::term
