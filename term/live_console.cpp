#include "term/live_console.hpp"

#include <algorithm>
#include <csignal>
#include <type_traits>

#include "platform/keyboard_bios.hpp"
#include "platform/screen_geometry.hpp"

namespace textvid::term {
namespace {

using std::chrono::milliseconds;

// The protocol flag saying the shift keys' own events are reported.
constexpr int reports_all_keys = 8;

// Lock and insert states the terminal cannot tell stay as they were.
constexpr std::uint8_t shift_keys = platform::shift_flag::right_shift |
                                    platform::shift_flag::left_shift |
                                    platform::shift_flag::ctrl | platform::shift_flag::alt;

}  // namespace

int LiveConsole::inkey(script::KeyWait wait) {
  pump(milliseconds{0});
  if (keys_.empty() && wait.kind != script::KeyWait::Kind::none) {
    const bool forever = wait.kind == script::KeyWait::Kind::forever;
    const Clock::time_point until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(std::max(wait.seconds, 0.0)));
    draw();
    while (keys_.empty()) {
      const Clock::time_point now = Clock::now();
      if (!forever && now >= until) break;
      Clock::duration timeout = forever ? Clock::duration(std::chrono::seconds{60}) : until - now;
      if (const auto deadline = decoder_.deadline()) timeout = std::min(timeout, *deadline - now);
      pump(std::max(std::chrono::ceil<milliseconds>(timeout), milliseconds{0}));
      draw();  // the pointer may have moved; unchanged cells cost nothing
    }
  } else if (Clock::now() - last_frame_ >= frame_interval) {
    draw();
  }
  if (keys_.empty()) return 0;
  const int code = keys_.front();
  keys_.pop_front();
  return code;
}

void LiveConsole::poll() {
  pump(milliseconds{0});
  if (Clock::now() - last_frame_ >= frame_interval) draw();
}

void LiveConsole::pump(milliseconds wait) {
  const std::string bytes = terminal_.read(wait);
  const Clock::time_point now = Clock::now();
  decoder_.feed(bytes, now);
  decoder_.expire(now);
  for (const InputEvent& event : decoder_.take_events()) handle(event, now);
  if (const int signal = terminal_.handle_signals()) throw Interrupted{signal};
  feed_mouse();
  const auto kernel_state = terminal_.kernel_shift_state();
  const std::uint8_t held = kernel_state ? kernel_shift_flags(*kernel_state) : shifts_.flags(now);
  platform::KeyboardBios& keyboard = machine_.keyboard();
  keyboard.set_shift_flags(static_cast<std::uint8_t>((keyboard.shift_flags() & ~shift_keys) | held));
}

void LiveConsole::handle(const InputEvent& event, Clock::time_point now) {
  std::visit(
      [&](const auto& e) {
        using Event = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<Event, KeyPress>) {
          if (keys_.size() < key_buffer_size) keys_.push_back(e.code);
          shifts_.key(e.modifiers, now);
        } else if constexpr (std::is_same_v<Event, MouseReport>) {
          mouse_reports_.push_back(e);
          shifts_.mouse(e.modifiers);
        } else if constexpr (std::is_same_v<Event, ModifierChange>) {
          shifts_.modifier_key(e);
        } else if constexpr (std::is_same_v<Event, FocusChange>) {
          if (!e.gained) shifts_.focus_lost();
        } else if constexpr (std::is_same_v<Event, KeyboardProtocolReply>) {
          if ((e.flags & reports_all_keys) != 0) shifts_.protocol_reports_modifiers();
        } else if constexpr (std::is_same_v<Event, ControlPress>) {
          switch (e.key) {
            case ControlKey::interrupt: throw Interrupted{SIGINT};
            case ControlKey::quit: throw Interrupted{SIGQUIT};
            case ControlKey::suspend: terminal_.suspend(); break;
          }
        }
      },
      event);
}

// Reports go to the driver in order, but a press of a new button ends the
// batch: the script gets until the next pump to see it, even when the
// release came in the same read.
void LiveConsole::feed_mouse() {
  platform::MouseDriver& mouse = machine_.mouse();
  while (!mouse_reports_.empty()) {
    const MouseReport report = mouse_reports_.front();
    mouse_reports_.pop_front();
    const std::uint16_t before = mouse.state().buttons;
    mouse.set_state({.buttons = report.buttons,
                     .x = static_cast<std::uint16_t>(std::min(report.column, platform::screen_columns - 1) * 8),
                     .y = static_cast<std::uint16_t>(std::min(report.row, platform::screen_rows - 1) * 8)});
    if ((report.buttons & ~before) != 0) break;
  }
}

void LiveConsole::draw() {
  platform::MouseDriver& mouse = machine_.mouse();
  std::optional<CellPosition> cursor;
  if (mouse.cursor_visible()) cursor = pointer_cell(mouse.state().x, mouse.state().y);
  terminal_.draw(compose_frame(machine_.video().displayed_page(), cursor), machine_.video().mode());
  last_frame_ = Clock::now();
}

}  // namespace textvid::term
