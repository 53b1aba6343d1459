// Turns the bytes a terminal sends into input events: UTF-8 text, control
// bytes, the escape sequences of function keys (VT220, xterm, the Linux
// console, the progressive keyboard protocol, xterm's modifyOtherKeys), SGR
// (1006) and classic X10 mouse reports, focus reports. Pure: fed bytes and
// the time they were read, it touches no terminal.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "term/input_event.hpp"

namespace textvid::term {

class InputDecoder {
 public:
  using Clock = std::chrono::steady_clock;
  // How long an ESC byte waits for the rest of an escape sequence before it
  // counts as the Esc key: the bytes of one sequence arrive together, a
  // person's next key comes much later.
  static constexpr std::chrono::milliseconds escape_timeout{50};

  // Decodes `bytes`, read at `now`. An incomplete sequence at the end waits
  // for the next bytes or for expire().
  void feed(std::string_view bytes, Clock::time_point now);
  // Settles what still waits once escape_timeout has passed since its last
  // byte: a lone ESC is the Esc key, ESC and one more byte that key with
  // Alt, anything else a broken report, dropped.
  void expire(Clock::time_point now);
  // When expire() will have something to settle; none while nothing waits.
  std::optional<Clock::time_point> deadline() const;

  // The events decoded so far, oldest first; the list starts over empty.
  std::vector<InputEvent> take_events();

 private:
  struct Parameters;

  // Each decodes one key or report from the front of `bytes` and returns
  // how many bytes it used: 0 when `bytes` ends before it does.
  std::size_t decode_one(std::string_view bytes);
  std::size_t decode_character(std::string_view bytes, Modifiers modifiers);
  std::size_t decode_csi(std::string_view bytes);
  std::size_t decode_ss3(std::string_view bytes);
  // Drops the parameter, intermediate and final bytes that follow the part
  // of an over-long control sequence decode_csi() took; returns how many.
  std::size_t skip_overlong_tail(std::string_view bytes);

  void control_sequence(const Parameters& parameters, char final);
  void protocol_key(const Parameters& parameters, int code, int shifted_code, int text);
  // A typed character: with Alt, a letter is its Alt code.
  void character(char32_t character, Modifiers modifiers);
  // Its code page 437 byte; nothing for control characters and characters
  // code page 437 lacks.
  void text_key(char32_t character, Modifiers modifiers);
  void mouse(int code, bool released, int column, int row);
  void key(int code, Modifiers modifiers);

  std::string pending_;
  Clock::time_point pending_since_{};
  bool in_overlong_sequence_ = false;  // its final byte has not come yet
  std::uint16_t buttons_ = 0;          // held, as the mouse driver counts them
  std::vector<InputEvent> events_;
};

}  // namespace textvid::term
