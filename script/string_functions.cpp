// CHR, ASC, LEN, SPACE, REPLICATE, SUBSTR, STR, UPPER, LOWER, LEFT, RIGHT,
// LTRIM, RTRIM, TRIM, ALLTRIM, PADL, PADR, PADC, AT, STRTRAN, VAL.
#include "function_families.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "format.hpp"
#include "runtime_arguments.hpp"

namespace textvid::script::runtime {
namespace {

using binding::Value;

void CHR() {
  const double code = number_arg(1, "CHR");
  // Only the low byte counts, as in the original runtime.
  set_result(std::string(1, static_cast<char>(static_cast<std::uint8_t>(binding::to_int16(code)))));
}

void ASC() {
  const std::string& text = string_arg(1, "ASC");
  set_result(text.empty() ? 0.0 : double(static_cast<std::uint8_t>(text[0])));
}

void LEN() {
  const Value& value = binding::arg(1);
  if (value.is_array()) return set_result(double(value.array()->items.size()));
  if (!value.is_string()) throw ArgumentError("LEN needs a string or an array");
  set_result(double(value.string().size()));
}

void SPACE() {
  const std::size_t count = to_count(number_arg(1, "SPACE"), max_string_length);
  check_length(count, "SPACE");
  set_result(std::string(count, ' '));
}

void REPLICATE() {
  const std::string& text = string_arg(1, "REPLICATE");
  const std::size_t count = to_count(number_arg(2, "REPLICATE"), max_string_length);
  if (text.empty() || count == 0) return set_result(std::string());
  check_length(count > max_string_length ? count : count * text.size(), "REPLICATE");
  std::string out;
  out.reserve(count * text.size());
  for (std::size_t i = 0; i < count; ++i) out += text;
  set_result(std::move(out));
}

// SUBSTR(s, start[, count]): start from 1; a negative start counts from
// the end; a count past the end stops there.
void SUBSTR() {
  const std::string& text = string_arg(1, "SUBSTR");
  const double start = number_arg(2, "SUBSTR");
  const std::size_t size = text.size();
  std::size_t first = 0;
  if (start >= 1) {
    first = to_count(start, size) - 1;
  } else if (start <= -1) {
    const std::size_t back = to_count(-start, size);
    first = back > size ? 0 : size - back;
  }
  if (first >= size) return set_result(std::string());
  std::size_t count = size - first;
  if (!missing(3)) count = std::min(count, to_count(number_arg(3, "SUBSTR"), size));
  set_result(text.substr(first, count));
}

// STR(n[, length[, decimals]]): right-aligned in `length` characters
// (default 10), with `decimals` decimals (default 0 for a whole number,
// else 2); asterisks when it does not fit.
void STR() {
  constexpr std::size_t max_decimals = 20, max_width = 64;
  const double number = number_arg(1, "STR");
  const bool whole = std::trunc(number) == number;
  std::size_t decimals = whole ? 0 : 2;
  if (!missing(3)) decimals = std::min(to_count(number_arg(3, "STR"), max_decimals), max_decimals);
  std::size_t length = 10 + (decimals > 0 ? decimals + 1 : 0);
  if (!missing(2)) {
    length = std::clamp(to_count(number_arg(2, "STR"), max_width), std::size_t{1}, max_width);
    if (missing(3)) decimals = 0;
  }
  char text[400];
  const int written = std::snprintf(text, sizeof text, "%*.*f", static_cast<int>(length),
                                    static_cast<int>(decimals), number);
  if (written < 0 || static_cast<std::size_t>(written) > length) {
    return set_result(std::string(length, '*'));
  }
  set_result(std::string(text, static_cast<std::size_t>(written)));
}

template <char from, char to>
void change_case(const char* function) {
  std::string text = string_arg(1, function);
  for (char& c : text) {
    if (c >= from && c <= from + 25) c = static_cast<char>(c - from + to);
  }
  set_result(std::move(text));
}
void UPPER() { change_case<'a', 'A'>("UPPER"); }
void LOWER() { change_case<'A', 'a'>("LOWER"); }

void LEFT() {
  const std::string& text = string_arg(1, "LEFT");
  set_result(text.substr(0, to_count(number_arg(2, "LEFT"), text.size())));
}

void RIGHT() {
  const std::string& text = string_arg(1, "RIGHT");
  const std::size_t count = std::min(to_count(number_arg(2, "RIGHT"), text.size()), text.size());
  set_result(text.substr(text.size() - count));
}

bool is_space(char c) { return c == ' '; }

void trimmed(const char* function, bool leading, bool trailing) {
  const std::string& text = string_arg(1, function);
  std::size_t first = 0, end = text.size();
  while (leading && first < end && is_space(text[first])) ++first;
  while (trailing && end > first && is_space(text[end - 1])) --end;
  set_result(text.substr(first, end - first));
}
void LTRIM() { trimmed("LTRIM", true, false); }
void RTRIM() { trimmed("RTRIM", false, true); }
void TRIM() { trimmed("TRIM", false, true); }
void ALLTRIM() { trimmed("ALLTRIM", true, true); }

// PADL, PADR, PADC(value, length[, fill]): a string, or a number as `?`
// shows it, filled to `length` (at the left, right, or both ends with the
// odd one at the right); a longer one keeps its first `length` bytes.
enum class Side { left, right, centre };
void padded(const char* function, Side side) {
  const Value& value = binding::arg(1);
  if (!value.is_string() && !value.is_number()) {
    throw ArgumentError(std::string(function) + " needs a string or a number");
  }
  const std::string text = value.is_string() ? value.string() : format_value(value);
  const std::size_t length = count_arg(2, function, max_string_length);
  char fill = ' ';
  if (!missing(3)) {
    const std::string& fill_text = string_arg(3, function);
    if (!fill_text.empty()) fill = fill_text[0];
  }
  if (text.size() >= length) return set_result(text.substr(0, length));
  const std::size_t gap = length - text.size();
  const std::size_t before = side == Side::left ? gap : side == Side::right ? 0 : gap / 2;
  set_result(std::string(before, fill) + text + std::string(gap - before, fill));
}
void PADL() { padded("PADL", Side::left); }
void PADR() { padded("PADR", Side::right); }
void PADC() { padded("PADC", Side::centre); }

// AT(search, text): where search first starts in text, from 1; 0 when it
// does not, or when it is empty.
void AT() {
  const std::string& search = string_arg(1, "AT");
  const std::string& text = string_arg(2, "AT");
  const std::size_t at = search.empty() ? std::string::npos : text.find(search);
  set_result(at == std::string::npos ? 0.0 : double(at + 1));
}

// STRTRAN(text, search[, replacement[, first[, count]]]): replaces the
// occurrences of search from the first-th (default 1), count of them
// (default all); the replacement defaults to nothing.
void STRTRAN() {
  const std::string& text = string_arg(1, "STRTRAN");
  const std::string& search = string_arg(2, "STRTRAN");
  const std::string empty;
  const std::string& replacement = missing(3) ? empty : string_arg(3, "STRTRAN");
  const std::size_t first = missing(4) ? 1 : to_count(number_arg(4, "STRTRAN"), max_string_length);
  const std::size_t count =
      missing(5) ? max_string_length + 1 : to_count(number_arg(5, "STRTRAN"), max_string_length);
  if (search.empty() || first == 0) return set_result(text);
  std::string out;
  std::size_t from = 0, seen = 0, replaced = 0;
  for (std::size_t at = text.find(search); at != std::string::npos && replaced < count;
       at = text.find(search, at + search.size())) {
    if (++seen < first) continue;
    out.append(text, from, at - from);
    out += replacement;
    check_length(out.size(), "STRTRAN");
    from = at + search.size();
    ++replaced;
  }
  out.append(text, from);
  check_length(out.size(), "STRTRAN");
  set_result(std::move(out));
}

// VAL(text): the number text starts with after blanks (sign, digits, a
// decimal point); 0 when it starts with none.
void VAL() {
  const std::string& text = string_arg(1, "VAL");
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string::npos) return set_result(0.0);
  std::size_t end = at;
  if (text[end] == '-' || text[end] == '+') ++end;
  const std::size_t digits_start = end;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  if (end < text.size() && text[end] == '.') ++end;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  if (end == digits_start || (end == digits_start + 1 && text[digits_start] == '.')) {
    return set_result(0.0);
  }
  if (text[at] == '+') ++at;
  double number = 0;
  const auto [stop, error] = std::from_chars(text.data() + at, text.data() + end, number);
  if (error != std::errc{}) throw ArgumentError("VAL gives a number beyond the largest");
  set_result(number);
}

constexpr std::array table{
    binding::NativeEntry{"CHR", CHR},
    binding::NativeEntry{"ASC", ASC},
    binding::NativeEntry{"LEN", LEN},
    binding::NativeEntry{"SPACE", SPACE},
    binding::NativeEntry{"REPLICATE", REPLICATE},
    binding::NativeEntry{"SUBSTR", SUBSTR},
    binding::NativeEntry{"STR", STR},
    binding::NativeEntry{"UPPER", UPPER},
    binding::NativeEntry{"LOWER", LOWER},
    binding::NativeEntry{"LEFT", LEFT},
    binding::NativeEntry{"RIGHT", RIGHT},
    binding::NativeEntry{"LTRIM", LTRIM},
    binding::NativeEntry{"RTRIM", RTRIM},
    binding::NativeEntry{"TRIM", TRIM},
    binding::NativeEntry{"ALLTRIM", ALLTRIM},
    binding::NativeEntry{"PADL", PADL},
    binding::NativeEntry{"PADR", PADR},
    binding::NativeEntry{"PADC", PADC},
    binding::NativeEntry{"AT", AT},
    binding::NativeEntry{"STRTRAN", STRTRAN},
    binding::NativeEntry{"VAL", VAL},
};

}  // namespace

void register_string_functions(binding::NameTable& names) { names.add(table); }

}  // namespace textvid::script::runtime
