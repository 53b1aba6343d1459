#include "term/input_decoder.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "charset/cp437.hpp"
#include "charset/utf8.hpp"
#include "term/key_codes.hpp"

namespace textvid::term {
namespace {

constexpr char esc = '\x1b';
// A control sequence whose CSI, parameter and intermediate bytes reach this
// many is garbage, not a report in transit.
constexpr std::size_t longest_sequence = 64;
constexpr int largest_parameter = 9'999'999;

// Event types of the keyboard protocol, the sub-field after the modifiers.
constexpr int repeat_event = 2;
constexpr int release_event = 3;
// The keyboard protocol's modifier bits (the value sent is one more).
constexpr int shift_bit = 1, alt_bit = 2, ctrl_bit = 4, caps_lock_bit = 64;

// Its private-use key numbers: 57344-63743; the ones decoded are named.
constexpr int first_private_key = 57344, last_private_key = 63743;

Modifiers protocol_modifiers(int value) {
  const int bits = std::max(value - 1, 0);
  return {.shift = (bits & shift_bit) != 0,
          .alt = (bits & alt_bit) != 0,
          .ctrl = (bits & ctrl_bit) != 0};
}

std::optional<ModifierKey> modifier_key(int number) {
  switch (number) {
    case 57441: return ModifierKey::left_shift;
    case 57442: return ModifierKey::left_ctrl;
    case 57443: return ModifierKey::left_alt;
    case 57447: return ModifierKey::right_shift;
    case 57448: return ModifierKey::right_ctrl;
    case 57449: return ModifierKey::right_alt;
    case 57453: return ModifierKey::right_alt;  // AltGr, the right Alt of a PC keyboard
    default: return std::nullopt;
  }
}

// Keys of the keyboard protocol that produce no text: the C0 keys and the
// keypad (reported apart only when the terminal is asked to).
std::optional<int> protocol_function_key(int number) {
  constexpr std::array<int, 28> keypad = {
      '0',       '1',        '2',         '3',        '4',          '5',
      '6',       '7',        '8',         '9',        '.',          '/',
      '*',       '-',        '+',         key::enter, '=',          ',',
      key::left, key::right, key::up,     key::down,  key::page_up, key::page_down,
      key::home, key::end,   key::insert, key::del};
  switch (number) {
    case 27: return key::escape;
    case 13: return key::enter;
    case 9: return key::tab;
    case 8:
    case 127: return key::backspace;
  }
  if (number >= 57399 && number < 57399 + static_cast<int>(keypad.size())) {
    return keypad[static_cast<std::size_t>(number - 57399)];
  }
  return std::nullopt;
}

// CSI number ~ (VT220, the Linux console, rxvt).
std::optional<int> tilde_key(int number) {
  switch (number) {
    case 1:
    case 7: return key::home;
    case 2: return key::insert;
    case 3: return key::del;
    case 4:
    case 8: return key::end;
    case 5: return key::page_up;
    case 6: return key::page_down;
  }
  if (number >= 11 && number <= 15) return key::function_key(number - 10);
  if (number >= 17 && number <= 21) return key::function_key(number - 11);
  if (number == 23 || number == 24) return key::function_key(number - 12);
  return std::nullopt;
}

// CSI letter and SS3 letter (xterm); Z is Shift+Tab.
std::optional<int> letter_key(char final) {
  switch (final) {
    case 'A': return key::up;
    case 'B': return key::down;
    case 'C': return key::right;
    case 'D': return key::left;
    case 'H': return key::home;
    case 'F': return key::end;
    case 'P': return key::function_key(1);
    case 'Q': return key::function_key(2);
    case 'R': return key::function_key(3);
    case 'S': return key::function_key(4);
    case 'Z': return key::shift_tab;
    default: return std::nullopt;
  }
}

std::optional<ControlKey> control_key(char32_t character) {
  switch (character) {
    case U'c': return ControlKey::interrupt;
    case U'z': return ControlKey::suspend;
    case U'\\': return ControlKey::quit;
    default: return std::nullopt;
  }
}

// The code of a byte below 80h typed as it is.
int byte_key(unsigned char byte) {
  switch (byte) {
    case 0x0D: return key::enter;
    case 0x7F: return key::backspace;  // what most terminals send for Backspace
    case 0x00: return 0;               // Ctrl+Space: no key of its own
    default: return byte;
  }
}

// Bytes of the UTF-8 sequence `lead` begins; 0 for a byte no sequence
// begins with.
std::size_t utf8_length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// A terminal whose meta key sets bit 7 (xterm by default) sends Alt+P as
// byte F0h, and in UTF-8 as U+00F0. Such a character is Alt with the
// letter of its low seven bits where code page 437 lacks it: INKEY could
// not give it as itself, so nothing is lost. (Alt+E, U+00E5, stays å.)
std::optional<int> meta_letter(char32_t character) {
  if (character < 0xC1 || character > 0xFA || charset::from_unicode(character)) return std::nullopt;
  return key::alt_key(character - 0x80);
}

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

bool is_parameter_or_intermediate(char byte) { return byte >= 0x20 && byte <= 0x3F; }
bool is_final(char byte) { return byte >= 0x40 && byte <= 0x7E; }

}  // namespace

// The parameters of a control sequence: fields split by ';', sub-fields by
// ':', an empty sub-field read as -1.
struct InputDecoder::Parameters {
  char marker = 0;  // '<', '=', '>' or '?' right after CSI
  std::vector<std::vector<int>> fields;

  explicit Parameters(std::string_view text) {
    if (!text.empty() && std::string_view("<=>?").find(text.front()) != std::string_view::npos) {
      marker = text.front();
      text.remove_prefix(1);
    }
    if (text.empty()) return;
    fields.push_back({-1});
    for (char c : text) {
      if (c == ';') {
        fields.push_back({-1});
      } else if (c == ':') {
        fields.back().push_back(-1);
      } else if (c >= '0' && c <= '9') {
        int& value = fields.back().back();
        value = std::min(std::max(value, 0) * 10 + (c - '0'), largest_parameter);
      }
    }
  }

  int get(std::size_t field, std::size_t sub, int fallback) const {
    if (field >= fields.size() || sub >= fields[field].size()) return fallback;
    const int value = fields[field][sub];
    return value < 0 ? fallback : value;
  }
};

void InputDecoder::feed(std::string_view bytes, Clock::time_point now) {
  if (bytes.empty()) return;
  pending_.append(bytes);
  pending_since_ = now;
  std::size_t done = 0;
  while (done < pending_.size()) {
    const std::string_view rest = std::string_view(pending_).substr(done);
    if (in_overlong_sequence_) {
      done += skip_overlong_tail(rest);
      continue;
    }
    const std::size_t used = decode_one(rest);
    if (used == 0) break;
    done += used;
  }
  pending_.erase(0, done);
}

void InputDecoder::expire(Clock::time_point now) {
  if (pending_.empty() || now - pending_since_ < escape_timeout) return;
  if (pending_ == "\x1b") {
    key(key::escape, {});
  } else if (pending_.size() == 1) {
    decode_character(pending_, {});  // a lone meta byte that looked like UTF-8's start
  } else if (pending_.size() == 2 && pending_[0] == esc) {
    decode_character(std::string_view(pending_).substr(1), {.alt = true});  // ESC [, ESC O
  }
  pending_.clear();
}

std::optional<InputDecoder::Clock::time_point> InputDecoder::deadline() const {
  if (pending_.empty()) return std::nullopt;
  return pending_since_ + escape_timeout;
}

std::vector<InputEvent> InputDecoder::take_events() { return std::exchange(events_, {}); }

std::size_t InputDecoder::decode_one(std::string_view bytes) {
  if (bytes.front() != esc) return decode_character(bytes, {});
  if (bytes.size() < 2) return 0;
  switch (bytes[1]) {
    case '[': return decode_csi(bytes);
    case 'O': return decode_ss3(bytes);
    case esc: key(key::escape, {}); return 1;
  }
  // ESC before a key is that key with Alt (the terminal's meta sends escape).
  const std::size_t used = decode_character(bytes.substr(1), {.alt = true});
  return used == 0 ? 0 : used + 1;
}

std::size_t InputDecoder::decode_character(std::string_view bytes, Modifiers modifiers) {
  const auto lead = static_cast<unsigned char>(bytes.front());
  if (lead < 0x80) {
    if (lead >= 0x20 && lead < 0x7F) {
      character(lead, modifiers);
    } else {
      key(byte_key(lead), modifiers);
    }
    return 1;
  }
  const std::size_t length = utf8_length(lead);
  if (length > bytes.size() && std::all_of(bytes.begin() + 1, bytes.end(), is_continuation)) {
    return 0;
  }
  std::size_t position = 0;
  if (const auto decoded = charset::next_utf8(bytes, position)) {
    if (const auto code = meta_letter(*decoded)) {
      key(*code, {.alt = true});
    } else {
      character(*decoded, modifiers);
    }
  } else if (const auto code = meta_letter(lead)) {
    key(*code, {.alt = true});  // the byte as it is, where it is no UTF-8
  }
  return position;  // past the character, or past the one bad byte
}

std::size_t InputDecoder::decode_ss3(std::string_view bytes) {
  if (bytes.size() < 3) return 0;
  if (bytes[2] == 'M') {
    key(key::enter, {});  // keypad Enter in application mode
  } else if (const auto code = letter_key(bytes[2])) {
    key(*code, {});
  }
  return 3;
}

std::size_t InputDecoder::decode_csi(std::string_view bytes) {
  if (bytes.size() < 3) return 0;
  if (bytes[2] == '[') {  // the Linux console's F1-F5: CSI [ A to CSI [ E
    if (bytes.size() < 4) return 0;
    if (bytes[3] >= 'A' && bytes[3] <= 'E') key(*key::function_key(bytes[3] - 'A' + 1), {});
    return 4;
  }
  if (bytes[2] == 'M') {  // X10 mouse report: CSI M, then button, column, row as bytes + 32
    if (bytes.size() < 6) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    mouse(byte(3) - 32, false, byte(4) - 33, byte(5) - 33);
    return 6;
  }
  std::size_t end = 2;
  while (end < bytes.size() && bytes[end] >= 0x30 && bytes[end] <= 0x3F) ++end;  // parameters
  const std::size_t parameters_end = end;
  while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x2F) ++end;  // intermediates
  // An over-long sequence is dropped up to and including its final byte,
  // whenever that arrives. Resuming right after the bound instead would
  // decode the rest of its parameters and its final byte as typed keys, and
  // which bytes those are would depend on how the reads split it. Only the
  // bound is taken here, the rest by skip_overlong_tail(), so that one split
  // or another passes through the same states.
  if (end >= longest_sequence) {
    in_overlong_sequence_ = true;
    return longest_sequence;
  }
  if (end == bytes.size()) return 0;
  const char final = bytes[end];
  if (!is_final(final)) return end;  // broken off: drop its start
  if (parameters_end == end) control_sequence(Parameters(bytes.substr(2, end - 2)), final);
  return end + 1;
}

std::size_t InputDecoder::skip_overlong_tail(std::string_view bytes) {
  const auto tail_end = std::find_if_not(bytes.begin(), bytes.end(), is_parameter_or_intermediate);
  std::size_t used = static_cast<std::size_t>(tail_end - bytes.begin());
  if (used == bytes.size()) return used;  // the sequence goes on in the next read
  in_overlong_sequence_ = false;
  if (is_final(bytes[used])) ++used;
  return used;  // a byte neither final nor parameter breaks the sequence off and decodes
}

void InputDecoder::control_sequence(const Parameters& parameters, char final) {
  if (parameters.marker == '<' && (final == 'M' || final == 'm')) {
    mouse(parameters.get(0, 0, 0), final == 'm', parameters.get(1, 0, 1) - 1,
          parameters.get(2, 0, 1) - 1);
    return;
  }
  if (parameters.marker == '?' && final == 'u') {
    events_.push_back(KeyboardProtocolReply{parameters.get(0, 0, 0)});
    return;
  }
  if (parameters.marker != 0) return;
  if ((final == 'I' || final == 'O') && parameters.fields.empty()) {
    events_.push_back(FocusChange{final == 'I'});
    return;
  }
  if (final == 'u') {
    protocol_key(parameters, parameters.get(0, 0, 0), parameters.get(0, 1, 0),
                 parameters.get(2, 0, 0));
    return;
  }
  if (final == '~' && parameters.get(0, 0, 0) == 27 && parameters.fields.size() >= 3) {
    // xterm's modifyOtherKeys: CSI 27 ; modifiers ; code ~
    protocol_key(parameters, parameters.get(2, 0, 0), 0, 0);
    return;
  }
  if (parameters.get(1, 1, 1) == release_event) return;
  const Modifiers modifiers = protocol_modifiers(parameters.get(1, 0, 1));
  const std::optional<int> code =
      final == '~' ? tilde_key(parameters.get(0, 0, 0)) : letter_key(final);
  if (code) key(key::with_modifiers(*code, modifiers), modifiers);
}

// CSI code : shifted ; modifiers : event ; text u. Release events matter
// only for the shift keys; a key that typed text yields that text.
void InputDecoder::protocol_key(const Parameters& parameters, int code, int shifted_code,
                                int text) {
  const int event = parameters.get(1, 1, 1);
  if (const auto modifier = modifier_key(code)) {
    if (event != repeat_event) events_.push_back(ModifierChange{*modifier, event != release_event});
    return;
  }
  if (event == release_event) return;
  const int modifier_value = parameters.get(1, 0, 1);
  const Modifiers modifiers = protocol_modifiers(modifier_value);
  if (const auto function = protocol_function_key(code)) {
    key(key::with_modifiers(*function, modifiers), modifiers);
    return;
  }
  if (code >= first_private_key && code <= last_private_key) return;  // lock, media, F13 and up
  if (text > 0 && !modifiers.ctrl) {
    text_key(static_cast<char32_t>(text), modifiers);  // what the key typed, Alt or not
    return;
  }
  auto typed = static_cast<char32_t>(modifiers.shift && shifted_code > 0 ? shifted_code : code);
  const bool caps_lock = (std::max(modifier_value - 1, 0) & caps_lock_bit) != 0;
  if (shifted_code <= 0 && (modifiers.shift != caps_lock) && typed >= U'a' && typed <= U'z') {
    typed -= U'a' - U'A';
  }
  if (modifiers.ctrl && !modifiers.alt) {
    if (const auto control = control_key(static_cast<char32_t>(code))) {
      events_.push_back(ControlPress{*control});
      return;
    }
    if ((typed >= U'@' && typed <= U'_') || (typed >= U'a' && typed <= U'z')) {
      key(static_cast<int>(typed & 0x1F), modifiers);
      return;
    }
  }
  character(typed, modifiers);
}

void InputDecoder::character(char32_t character, Modifiers modifiers) {
  if (modifiers.alt) {
    if (const auto code = key::alt_key(character)) {
      key(*code, modifiers);
      return;
    }
  }
  text_key(character, modifiers);
}

void InputDecoder::text_key(char32_t character, Modifiers modifiers) {
  const auto byte = charset::from_unicode(character);
  if (byte && *byte >= 0x20 && *byte != 0x7F) key(*byte, modifiers);
}

// A mouse report's button code: bits 0-1 the button (0 left, 1 middle,
// 2 right, 3 none or, in X10 reports, released), bit 2 Shift, bit 3 Alt,
// bit 4 Ctrl, bit 5 motion, bit 6 wheel, bit 7 the extra buttons.
void InputDecoder::mouse(int code, bool released, int column, int row) {
  constexpr std::array<std::uint16_t, 3> driver_bit = {0x1, 0x4, 0x2};
  if ((code & (64 | 128)) == 0) {
    const int button = code & 3;
    if (button == 3) {
      buttons_ = 0;
    } else if (released) {
      buttons_ &= static_cast<std::uint16_t>(~driver_bit[static_cast<std::size_t>(button)]);
    } else {
      buttons_ |= driver_bit[static_cast<std::size_t>(button)];
    }
  }
  events_.push_back(
      MouseReport{buttons_,
                  std::max(column, 0),
                  std::max(row, 0),
                  {.shift = (code & 4) != 0, .alt = (code & 8) != 0, .ctrl = (code & 16) != 0}});
}

void InputDecoder::key(int code, Modifiers modifiers) {
  if (code != 0) events_.push_back(KeyPress{code, modifiers});
}

}  // namespace textvid::term
