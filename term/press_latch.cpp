#include "term/press_latch.hpp"

namespace textvid::term {

void PressLatch::update(std::uint16_t held, Clock::time_point now) {
  if ((held & ~shown()) != 0) pressed_at_ = now;
  latched_ |= held;
  held_ = held;
}

void PressLatch::begin_call(Clock::time_point now) {
  if (now - pressed_at_ >= hold) latched_ = 0;
}

}  // namespace textvid::term
