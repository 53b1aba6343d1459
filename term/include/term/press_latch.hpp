// Keeps a press visible to a script that samples the state between console
// calls. A button or shift key pressed and released before the script
// looked (a quick click, an Alt tap while INKEY waits, both in one read)
// stays set until a console call begins at least `hold` after the press:
// the script, which samples many times a second, sees it once.
#pragma once

#include <chrono>
#include <cstdint>

namespace textvid::term {

class PressLatch {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds hold{100};

  // The bits held now, as the terminal reports them.
  void update(std::uint16_t held, Clock::time_point now);
  // A console call begins: the script has run since the last one.
  void begin_call(Clock::time_point now);
  // Nothing is held or latched: what was held is no longer known.
  void clear() { held_ = latched_ = 0; }
  // What the script is to see.
  std::uint16_t shown() const { return latched_ | held_; }

 private:
  std::uint16_t held_ = 0;
  std::uint16_t latched_ = 0;
  Clock::time_point pressed_at_{};
};

}  // namespace textvid::term
