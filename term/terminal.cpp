#include "terminal.hpp"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "term/glyph_table.hpp"
#include "terminal_type.hpp"

namespace textvid::term {
namespace {

// Mouse reports: button presses (1000) and any motion (1003), in the SGR
// form (1006). Terminals that know only 1000 report clicks.
constexpr std::string_view mouse_on = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view mouse_off = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";
constexpr std::string_view focus_on = "\x1b[?1004h";
constexpr std::string_view focus_off = "\x1b[?1004l";
// The keyboard protocol's flags pushed: disambiguate (1), event types (2),
// alternate keys (4), all keys as escape codes (8, which brings the shift
// keys' own events), associated text (16); then the query of what the
// terminal made of it. Terminals without the protocol ignore both.
constexpr std::string_view keyboard_push = "\x1b[>31u";
constexpr std::string_view keyboard_pop = "\x1b[<u";
constexpr std::string_view keyboard_query = "\x1b[?u";
// xterm's meta key: sending ESC before the key (1036), the form the input
// decoder reads for Alt, instead of setting bit 7; the setting found is
// saved first and put back after.
constexpr std::string_view meta_escape_on = "\x1b[?1036s\x1b[?1036h";
constexpr std::string_view meta_escape_off = "\x1b[?1036r";
// The primary device attributes request. Every terminal answers it in
// turn, so its answer comes after all that was sent before it.
constexpr std::string_view attributes_request = "\x1b[c";
// How long the terminal is given to answer it when the run ends.
constexpr int fence_timeout_ms = 1000;
// TIOCLINUX subcode: the keyboard shift state.
constexpr char tioclinux_shift_state = 6;

std::string capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

bool is_utf8_locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::string_view(codeset) == "UTF-8";
}

// Whether `input` holds an answer to attributes_request: CSI ? digits
// and semicolons, then c.
bool holds_attributes_answer(std::string_view input) {
  for (std::size_t at = input.find("\x1b[?"); at != std::string_view::npos;
       at = input.find("\x1b[?", at + 1)) {
    std::size_t end = at + 3;
    while (end < input.size() &&
           (std::isdigit(static_cast<unsigned char>(input[end])) || input[end] == ';'))
      ++end;
    if (end < input.size() && input[end] == 'c') return true;
  }
  return false;
}

}  // namespace

Terminal::Terminal() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw std::runtime_error("the live view needs a terminal on standard input and output");
  }
  // Handlers first, so that a signal during the set-up still restores.
  signals_.install();
  steps_.push({[this] { signals_.uninstall(); }, [this] { signals_.install(); }});

  // Glyphs go out as UTF-8 whatever the locale says.
  const std::string previous_ctype = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "");
  if (!is_utf8_locale()) std::setlocale(LC_CTYPE, "C.UTF-8");
  const std::string live_ctype = std::setlocale(LC_CTYPE, nullptr);
  steps_.push({[previous_ctype] { std::setlocale(LC_CTYPE, previous_ctype.c_str()); },
               [live_ctype] { std::setlocale(LC_CTYPE, live_ctype.c_str()); }});

  if (tcgetattr(STDIN_FILENO, &original_) != 0)
    throw std::runtime_error("cannot read the terminal's mode");
  switch (terminal_type(STDOUT_FILENO)) {
    case TerminalType::unknown: throw std::runtime_error(refusal("is not known here"));
    case TerminalType::no_cursor_addressing:
      throw std::runtime_error(refusal("cannot address the cursor"));
    case TerminalType::usable: break;
  }
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) throw std::runtime_error(refusal("is not known here"));
  set_term(screen_);
  // Resumed, the alternate screen comes back blank: the modes that follow
  // belong to it, and the page shows only once they are all on again.
  steps_.push({[] { endwin(); },
               [this] {
                 repaint_ = true;
                 werase(stdscr);
                 wnoutrefresh(stdscr);
                 doupdate();
               }});
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  cursor_hidden_ = curs_set(0) != ERR;
  // Ctrl+S, Ctrl+Q, Ctrl+V and Ctrl+O are keys for the script; Ctrl+C,
  // Ctrl+Z and Ctrl+\ keep raising their signals.
  tcgetattr(STDIN_FILENO, &program_);
  program_.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF | ICRNL | INLCR | IGNCR));
  program_.c_lflag &= static_cast<tcflag_t>(~(IEXTEN | ICANON | ECHO));
  program_.c_lflag |= ISIG;
  program_.c_cc[VMIN] = 1;
  program_.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &program_);
  steps_.push({[this] { tcsetattr(STDIN_FILENO, TCSADRAIN, &original_); },
               [this] { tcsetattr(STDIN_FILENO, TCSADRAIN, &program_); }});
  // Undone after every mode below is off, while input is still raw: what
  // the terminal sent for the run (a key's release, a mouse report) is
  // read up to the answer to a request sent last, and dropped, so that
  // none of it reaches the shell.
  steps_.push({[this] { drain_input(); }, {}});
  // What endwin() sends, for a crash, which cannot call it.
  crash_restore_ = capability("sgr0") + capability("cnorm") + capability("rmcup");
  SignalWatch::prepare_crash_restore(STDOUT_FILENO, crash_restore_, &original_);
  // Onto the alternate screen now: the modes below belong to it.
  wnoutrefresh(stdscr);
  doupdate();

  switch_mode(std::string(mouse_on), std::string(mouse_off));
  switch_mode(std::string(focus_on), std::string(focus_off));
  switch_mode(std::string(meta_escape_on), std::string(meta_escape_off));
  switch_mode(std::string(keyboard_push), std::string(keyboard_pop));
  emit(keyboard_query);

  if (has_colors() && start_color() == OK) colours_.count = COLORS;
  else colours_.count = 0;
  colours_.blinks = !capability("blink").empty();
  glyphs_ = glyph_table();
  char state = tioclinux_shift_state;
  linux_console_ = ioctl(STDIN_FILENO, TIOCLINUX, &state) == 0;
}

Terminal::~Terminal() { restore(); }

std::string Terminal::refusal(std::string_view what) {
  const char* type = std::getenv("TERM");
  return "terminal type '" + std::string(type ? type : "") + "' " + std::string(what) +
         ": run with --headless, or set TERM to a type that can address the cursor "
         "(such as xterm-256color)";
}

void Terminal::drain_input() {
  if (hung_up_) return;
  emit(attributes_request);
  const auto give_up =
      std::chrono::steady_clock::now() + std::chrono::milliseconds{fence_timeout_ms};
  std::string seen;
  while (std::chrono::steady_clock::now() < give_up) {
    pollfd input = {STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, 50) < 0 && errno != EINTR) break;
    if ((input.revents & (POLLHUP | POLLERR)) != 0) break;
    if ((input.revents & POLLIN) == 0) continue;
    std::array<char, 4096> buffer;
    const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
    if (got <= 0) break;
    seen.append(buffer.data(), static_cast<std::size_t>(got));
    if (holds_attributes_answer(seen)) break;
    if (seen.size() > 4096) seen.erase(0, seen.size() - 64);  // keep only the tail
  }
  tcflush(STDIN_FILENO, TCIFLUSH);
}

void Terminal::restore() {
  steps_.undo_all();
  if (screen_ != nullptr) {
    delscreen(screen_);
    screen_ = nullptr;
  }
}

void Terminal::emit(std::string_view bytes) {
  std::fflush(stdout);
  while (!bytes.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // the terminal is gone; nothing left to tell it
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void Terminal::switch_mode(std::string on, std::string off) {
  emit(on);
  crash_restore_.insert(0, off);
  SignalWatch::prepare_crash_restore(STDOUT_FILENO, crash_restore_, &original_);
  steps_.push({[this, off] { emit(off); }, [this, on] { emit(on); }});
}

void Terminal::take_size() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  repaint_ = true;
}

SignalOutcome Terminal::handle_signals() {
  const SignalWatch::Pending pending = signals_.take();
  if (pending.end != 0) return {.end = pending.end};
  if (hung_up_) return {.end = SIGHUP};
  if (pending.suspend) {
    suspend();
  } else if (pending.resumed) {
    // Stopped by someone else: the shell may have set its own mode meanwhile.
    tcsetattr(STDIN_FILENO, TCSADRAIN, &program_);
    repaint_ = true;
  }
  if (pending.resized) take_size();
  return {.resumed = pending.suspend || pending.resumed};
}

void Terminal::suspend() {
  steps_.undo_all();
  std::raise(SIGTSTP);  // with the handler found at start: stops here until continued
  steps_.redo_all();
  take_size();
}

std::string Terminal::read(std::chrono::milliseconds timeout) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals_.wake_fd(), POLLIN, 0}};
  const auto limit = std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, 60'000);
  if (::poll(fds, 2, static_cast<int>(limit)) <= 0) return {};
  if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) return {};
  std::array<char, 4096> buffer;
  const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
  if (got > 0) return std::string(buffer.data(), static_cast<std::size_t>(got));
  if (got == 0 || (errno != EINTR && errno != EAGAIN)) hung_up_ = true;
  return {};
}

std::optional<std::uint8_t> Terminal::kernel_shift_state() const {
  if (!linux_console_) return std::nullopt;
  char state = tioclinux_shift_state;
  if (ioctl(STDIN_FILENO, TIOCLINUX, &state) != 0) return std::nullopt;
  return static_cast<std::uint8_t>(state);
}

void Terminal::draw(const Frame& frame, int mode) {
  if (screen_ == nullptr || !steps_.in_effect()) return;
  if (repaint_) {
    clearok(curscr, TRUE);
    werase(stdscr);
    drawn_.reset();
    repaint_ = false;
  }
  const Layout shown = fit(LINES, COLS);
  const bool all = !drawn_ || drawn_mode_ != mode;
  for (int row = 0; row < shown.rows; ++row) {
    for (int column = 0; column < shown.columns; ++column) {
      const std::size_t i = platform::cell_index(row, column);
      if (all || (*drawn_)[i] != frame[i]) put_cell(row, column, frame[i], mode);
    }
  }
  if (shown.notice && all) {
    wattr_set(stdscr, A_REVERSE, 0, nullptr);
    mvwaddnstr(stdscr, LINES - 1, 0, small_terminal_notice(LINES, COLS).c_str(), COLS);
    wattr_set(stdscr, A_NORMAL, 0, nullptr);
  }
  // The text cursor shows where the BIOS has it, when that cell is on the
  // terminal; else it is hidden, or, where the terminal cannot hide its
  // cursor, waits in the corner.
  const bool show =
      text_cursor_ && text_cursor_->row < shown.rows && text_cursor_->column < shown.columns;
  if (cursor_hidden_ && show != cursor_shown_) {
    curs_set(show ? 1 : 0);
    cursor_shown_ = show;
  }
  if (show) wmove(stdscr, text_cursor_->row, text_cursor_->column);
  else if (!cursor_hidden_) wmove(stdscr, LINES - 1, COLS - 1);
  drawn_ = frame;
  drawn_mode_ = mode;
  wnoutrefresh(stdscr);
  doupdate();
}

void Terminal::put_cell(int row, int column, Cell cell, int mode) {
  const CellStyle style = cell_style(cell.attribute, mode, colours_);
  attr_t attributes = A_NORMAL;
  if (style.bold) attributes |= A_BOLD;
  if (style.blink) attributes |= A_BLINK;
  if (style.underline) attributes |= A_UNDERLINE;
  if (style.reverse) attributes |= A_REVERSE;
  int pair = 0;
  if (style.foreground >= 0 && style.background >= 0) {
    pair = std::max(alloc_pair(style.foreground, style.background), 0);
  }
  const wchar_t text[2] = {glyphs_[cell.character], L'\0'};
  cchar_t drawn;
  // The pair goes through the last argument, which takes pairs above 32767.
  setcchar(&drawn, text, attributes, 0, &pair);
  mvwadd_wch(stdscr, row, column, &drawn);
}

}  // namespace textvid::term
