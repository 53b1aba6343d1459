#include "fuzz/decoder_check.hpp"

#include <string_view>
#include <variant>
#include <vector>

#include "term/input_decoder.hpp"

namespace textvid::fuzz {
namespace {

using term::InputDecoder;
using Clock = InputDecoder::Clock;

std::optional<std::string> bad_event(const term::InputEvent& event) {
  if (const auto* mouse = std::get_if<term::MouseReport>(&event)) {
    if (mouse->buttons > 7 || mouse->column < 0 || mouse->row < 0) {
      return "a mouse report with buttons " + std::to_string(mouse->buttons) + " at " +
             std::to_string(mouse->column) + "," + std::to_string(mouse->row);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> check_decoding(std::span<const std::uint8_t> input) {
  InputDecoder whole, bytewise;
  Clock::time_point now{};
  Clock::time_point last_bytes{};
  std::size_t step = 0;
  for (std::size_t at = 0; at < input.size(); ++step) {
    const std::uint8_t head = input[at++];
    const std::size_t length = std::min<std::size_t>(head & 0x0F, input.size() - at);
    now += std::chrono::milliseconds(8 * (head >> 4));
    for (InputDecoder* decoder : {&whole, &bytewise}) {
      const auto deadline = decoder->deadline();
      if (deadline && now >= *deadline) {
        decoder->expire(now);
        if (decoder->deadline())
          return "expire() at the deadline left bytes waiting, step " + std::to_string(step);
      }
    }
    const std::string_view bytes(reinterpret_cast<const char*>(input.data() + at), length);
    at += length;
    whole.feed(bytes, now);
    for (char byte : bytes) bytewise.feed(std::string_view(&byte, 1), now);
    if (!bytes.empty()) last_bytes = now;

    const auto deadline = whole.deadline();
    if (deadline && *deadline > last_bytes + InputDecoder::escape_timeout) {
      return "a deadline past the escape timeout, step " + std::to_string(step);
    }
    const std::vector<term::InputEvent> events = whole.take_events();
    if (events != bytewise.take_events()) {
      return "bytes fed one at a time decode otherwise, step " + std::to_string(step);
    }
    for (const term::InputEvent& event : events) {
      if (auto why = bad_event(event)) return *why + ", step " + std::to_string(step);
    }
  }
  return std::nullopt;
}

}  // namespace textvid::fuzz
