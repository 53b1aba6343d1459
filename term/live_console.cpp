#include "term/live_console.hpp"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <optional>
#include <type_traits>

#include "platform/keyboard_bios.hpp"
#include "platform/screen_geometry.hpp"

namespace textvid::term {
namespace {

using std::chrono::milliseconds;

// The protocol flag saying the shift keys' own events are reported.
constexpr int reports_all_keys = 8;

// How long INKEY(seconds) waits: negative and not-a-number count as no
// wait, anything beyond `longest` as `longest`.
std::chrono::steady_clock::duration wait_length(double seconds, std::chrono::hours longest) {
  if (!(seconds > 0)) return {};
  const double limit = std::chrono::duration<double>(longest).count();
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(std::min(seconds, limit)));
}

}  // namespace

LiveConsole::LiveConsole(platform::Machine& machine, TerminalPort& terminal, FrameWatcher drawn)
    : machine_(machine),
      terminal_(terminal),
      drawn_(std::move(drawn)),
      pointer_(pointer_cell(machine.mouse().state().x, machine.mouse().state().y)) {
  machine_.take_input_from(this);
}

LiveConsole::~LiveConsole() { machine_.take_input_from(nullptr); }

int LiveConsole::inkey(binding::KeyWait wait) {
  begin_call();
  pump(milliseconds{0});
  if (keys_.empty() && wait.kind != binding::KeyWait::Kind::none) {
    const bool forever = wait.kind == binding::KeyWait::Kind::forever;
    const Clock::time_point until = Clock::now() + wait_length(wait.seconds, longest_wait);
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
  begin_call();
  pump(milliseconds{0});
  if (Clock::now() - last_frame_ >= frame_interval) draw();
}

void LiveConsole::take_pending() noexcept {
  const Clock::time_point now = Clock::now();
  if (now - last_input_check_ < input_check_interval) return;
  try {
    take_input(milliseconds{0});
  } catch (...) {
    // Drawing or suspending failed under a guest's query; the next console
    // call meets the same terminal and reports it.
  }
}

void LiveConsole::begin_call() {
  const Clock::time_point now = Clock::now();
  buttons_.begin_call(now);
  shift_keys_.begin_call(now);
}

void LiveConsole::pump(milliseconds wait) {
  take_input(wait);
  const SignalOutcome signals = terminal_.handle_signals();
  if (signals.resumed) forget_shift_keys();
  if (signals.end != 0) end_signal_ = signals.end;
  if (end_signal_ != 0) throw Interrupted{end_signal_};
}

void LiveConsole::take_input(milliseconds wait) {
  const std::string bytes = terminal_.read(wait);
  const Clock::time_point now = Clock::now();
  last_input_check_ = now;
  decoder_.feed(bytes, now);
  decoder_.expire(now);
  const auto kernel_state = terminal_.kernel_shift_state();
  for (const InputEvent& event : decoder_.take_events()) {
    handle(event, now);
    if (!kernel_state) shift_keys_.update(shifts_.flags(), now);
  }
  if (kernel_state) shift_keys_.update(kernel_shift_flags(*kernel_state), now);
  platform::MouseDriver& mouse = machine_.mouse();
  platform::MouseDriver::State state = mouse.state();
  state.buttons = buttons_.shown();
  mouse.set_state(state);
  platform::KeyboardBios& keyboard = machine_.keyboard();
  // Lock and insert states the terminal cannot tell stay as they were.
  const std::uint8_t kept = keyboard.shift_flags() & ~platform::shift_flag::shift_keys;
  keyboard.set_shift_flags(static_cast<std::uint8_t>(kept | shift_keys_.shown()));
}

void LiveConsole::handle(const InputEvent& event, Clock::time_point now) {
  std::visit(
      [this, now](const auto& e) {
        using Event = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<Event, KeyPress>) {
          if (keys_.size() < key_buffer_size) keys_.push_back(e.code);
          shifts_.key();
        } else if constexpr (std::is_same_v<Event, MouseReport>) {
          buttons_.update(e.buttons, now);
          shifts_.mouse(e.modifiers);
          // The pointer stays on the screen, as a PC's driver keeps it.
          pointer_ = {std::min(e.row, platform::screen_rows - 1),
                      std::min(e.column, platform::screen_columns - 1)};
          platform::MouseDriver::State state = machine_.mouse().state();
          state.x = static_cast<std::uint16_t>(pointer_.column * platform::pixels_per_cell);
          state.y = static_cast<std::uint16_t>(pointer_.row * platform::pixels_per_cell);
          machine_.mouse().set_state(state);
        } else if constexpr (std::is_same_v<Event, ModifierChange>) {
          shifts_.modifier_key(e);
        } else if constexpr (std::is_same_v<Event, FocusChange>) {
          // Keys released while the window had no focus are never
          // reported; what is held on return is not known either.
          forget_shift_keys();
        } else if constexpr (std::is_same_v<Event, KeyboardProtocolReply>) {
          if ((e.flags & reports_all_keys) != 0) shifts_.protocol_reports_modifiers();
        } else if constexpr (std::is_same_v<Event, ControlPress>) {
          switch (e.key) {
            case ControlKey::interrupt: end_signal_ = SIGINT; break;
            case ControlKey::quit: end_signal_ = SIGQUIT; break;
            case ControlKey::suspend:
              terminal_.suspend();
              forget_shift_keys();
              break;
          }
        }
      },
      event);
}

void LiveConsole::forget_shift_keys() {
  shifts_.forget();
  shift_keys_.clear();
}

void LiveConsole::draw() {
  std::optional<CellPosition> cursor;
  if (machine_.mouse().cursor_visible()) cursor = pointer_;
  const platform::VideoBios::Cursor& text = machine_.video().cursor();
  terminal_.place_cursor(text.visible() ? std::optional<CellPosition>({text.row, text.column})
                                        : std::nullopt);
  terminal_.draw(compose_frame(machine_.video().displayed_page(), cursor), machine_.video().mode());
  if (drawn_) drawn_(machine_.video().displayed_page(), machine_.video().mode());
  last_frame_ = Clock::now();
}

}  // namespace textvid::term
