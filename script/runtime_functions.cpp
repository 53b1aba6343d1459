#include "script/runtime_functions.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "binding/call.hpp"

namespace textvid::script {
namespace {

using binding::Value;

Console* console_in_use = nullptr;

double number_arg(int position, const char* function) {
  const Value& value = binding::arg(position);
  if (!value.is_number()) throw ArgumentError(std::string(function) + " needs a number");
  return value.number();
}

const std::string& string_arg(int position, const char* function) {
  const Value& value = binding::arg(position);
  if (!value.is_string()) throw ArgumentError(std::string(function) + " needs a string");
  return value.string();
}

// A count from a script number: whole, and no larger than a string can be.
std::size_t length_arg(double number) {
  if (!(number > 0)) return 0;
  return static_cast<std::size_t>(std::min(std::trunc(number), double(max_string_length) + 1));
}

void check_length(std::size_t length, const char* function) {
  if (length > max_string_length) {
    throw ArgumentError(std::string(function) + " would make a string longer than 65535 bytes");
  }
}

// The call's result: a number or a string.
template <class Result>
void set_result(Result&& result) {
  *binding::current_call().result = Value(std::forward<Result>(result));
}

void CHR() {
  const double code = number_arg(1, "CHR");
  // Only the low byte counts, as in the original runtime.
  set_result(std::string(1, static_cast<char>(static_cast<std::uint8_t>(binding::to_int16(code)))));
}

void ASC() {
  const std::string& text = string_arg(1, "ASC");
  set_result(text.empty() ? 0.0 : double(static_cast<std::uint8_t>(text[0])));
}

void LEN() { set_result(double(string_arg(1, "LEN").size())); }

void SPACE() {
  const std::size_t count = length_arg(number_arg(1, "SPACE"));
  check_length(count, "SPACE");
  set_result(std::string(count, ' '));
}

void REPLICATE() {
  const std::string& text = string_arg(1, "REPLICATE");
  const std::size_t count = length_arg(number_arg(2, "REPLICATE"));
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
  const double start = std::trunc(number_arg(2, "SUBSTR"));
  const double size = double(text.size());
  double first = start > 0 ? start - 1 : start < 0 ? std::max(0.0, size + start) : 0;
  if (first >= size) return set_result(std::string());
  double count = size - first;
  if (!binding::arg(3).is_nil()) count = std::min(count, std::trunc(number_arg(3, "SUBSTR")));
  if (!(count > 0)) return set_result(std::string());
  set_result(text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

// STR(n[, length[, decimals]]): right-aligned in `length` characters
// (default 10), with `decimals` decimals (default 0 for a whole number,
// else 2); asterisks when it does not fit.
void STR() {
  const double number = number_arg(1, "STR");
  const bool whole = std::isfinite(number) && std::trunc(number) == number;
  int decimals = whole ? 0 : 2;
  if (!binding::arg(3).is_nil()) {
    decimals = static_cast<int>(std::clamp(number_arg(3, "STR"), 0.0, 20.0));
  }
  int length = 10 + (decimals > 0 ? decimals + 1 : 0);
  if (!binding::arg(2).is_nil()) {
    length = static_cast<int>(std::clamp(number_arg(2, "STR"), 1.0, 64.0));
    if (binding::arg(3).is_nil()) decimals = 0;
  }
  char text[400];
  const int written = std::snprintf(text, sizeof text, "%*.*f", length, decimals, number);
  if (written > length || !std::isfinite(number)) return set_result(std::string(length, '*'));
  set_result(std::string(text, static_cast<std::size_t>(written)));
}

void INT() { set_result(std::trunc(number_arg(1, "INT"))); }

void INKEY() {
  KeyWait wait;
  const Value& seconds = binding::arg(1);
  if (seconds.is_number()) {
    const double n = seconds.number();
    if (n == 0) {
      wait.kind = KeyWait::Kind::forever;
    } else if (n > 0) {
      wait.kind = KeyWait::Kind::seconds;
      wait.seconds = n;
    }
  } else if (!seconds.is_nil()) {
    throw ArgumentError("INKEY needs a number of seconds");
  }
  set_result(double(console_in_use != nullptr ? console_in_use->inkey(wait) : 0));
}

constexpr std::array table{
    binding::NativeEntry{"CHR", CHR},       binding::NativeEntry{"ASC", ASC},
    binding::NativeEntry{"LEN", LEN},       binding::NativeEntry{"SPACE", SPACE},
    binding::NativeEntry{"REPLICATE", REPLICATE}, binding::NativeEntry{"SUBSTR", SUBSTR},
    binding::NativeEntry{"STR", STR},       binding::NativeEntry{"INT", INT},
    binding::NativeEntry{"INKEY", INKEY},
};

}  // namespace

void register_runtime_functions(binding::NameTable& names) { names.add(table); }

ConsoleInUse::ConsoleInUse(Console& console) : outer_(console_in_use) {
  console_in_use = &console;
}

ConsoleInUse::~ConsoleInUse() { console_in_use = outer_; }

}  // namespace textvid::script
