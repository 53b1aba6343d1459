// The runtime functions of no family: EMPTY, VALTYPE, SECONDS, TIME,
// INKEY; and the registration of all of them.
#include "script/runtime_functions.hpp"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "function_families.hpp"
#include "runtime_arguments.hpp"

namespace textvid::script {
namespace runtime {
namespace {

using binding::Value;

// Set by RunInProgress for the length of a run and null outside one; INKEY then returns 0 without
// waiting.
Console* console_in_use = nullptr;
// Null outside a run, so heap() throws there rather than handing out a dangling heap.
Heap* heap_in_use = nullptr;

// EMPTY(value): .T. for NIL, 0, .F., a string of only blanks, an empty array.
void EMPTY() {
  const Value& value = binding::arg(1);
  // Starts as .T. only for NIL. Each test below changes it only when the value has that type, so
  // any other kind of value stays .F.
  bool empty = value.is_nil();
  if (value.is_number()) empty = value.number() == 0;
  if (value.is_logical()) empty = !value.logical();
  // An empty string counts as empty because find_first_not_of gives npos. Tabs, CR and LF count as
  // blanks here, unlike TRIM.
  if (value.is_string()) empty = value.string().find_first_not_of(" \t\r\n") == std::string::npos;
  if (value.is_array()) empty = value.array()->items.empty();
  set_result(empty);
}

// VALTYPE(value): "U" NIL, "N" number, "C" string, "L" logical, "A" array.
void VALTYPE() {
  const Value& value = binding::arg(1);
  // Anything not matched falls to "U", NIL included.
  const char* type = value.is_number()    ? "N"
                     : value.is_string()  ? "C"
                     : value.is_logical() ? "L"
                     : value.is_array()   ? "A"
                                          : "U";
  set_result(type);
}

// The local time of day.
std::tm now(double& seconds_since_midnight) {
  const auto clock = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(clock);
  std::tm local{};
  localtime_r(&t, &local);
  // Milliseconds within the current second, then truncated to hundredths: for example, 1234567 ms
  // gives 567, which gives 56.
  const auto hundredths =
      std::chrono::duration_cast<std::chrono::milliseconds>(clock.time_since_epoch()).count() %
      1000 / 10;
  // For example, 13:05:07 and 56 hundredths gives 46800 + 300 + 7 + 0.56 = 47107.56.
  seconds_since_midnight = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
                           static_cast<double>(hundredths) / 100.0;
  return local;
}

// SECONDS(): seconds since midnight, to hundredths.
void SECONDS() {
  double seconds = 0;
  now(seconds);
  set_result(seconds);
}

// TIME(): "hh:mm:ss".
void TIME() {
  double seconds = 0;
  const std::tm local = now(seconds);
  char text[16];
  // `% 100` keeps each field to two digits, so the result is always 8 characters and fits the
  // buffer.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour % 100, local.tm_min % 100,
                local.tm_sec % 100);
  set_result(text);
}

void INKEY() {
  KeyWait wait;
  const Value& seconds = binding::arg(1);
  // For a negative number or NIL, `wait` keeps its default kind. A non-number other than NIL is
  // refused.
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
    binding::NativeEntry{"EMPTY", EMPTY},     binding::NativeEntry{"VALTYPE", VALTYPE},
    binding::NativeEntry{"SECONDS", SECONDS}, binding::NativeEntry{"TIME", TIME},
    binding::NativeEntry{"INKEY", INKEY},
};

}  // namespace

Heap& heap() {
  if (heap_in_use == nullptr) throw ArgumentError("arrays are made only while a script runs");
  return *heap_in_use;
}

}  // namespace runtime

void register_runtime_functions(binding::NameTable& names) {
  runtime::register_string_functions(names);
  runtime::register_number_functions(names);
  runtime::register_array_functions(names);
  names.add(runtime::table);
}

// Keeps the outer run's pointers and restores them in the destructor, so runs nest in last-in,
// first-out order.
RunInProgress::RunInProgress(Console& console, Heap& heap)
    : outer_console_(runtime::console_in_use), outer_heap_(runtime::heap_in_use) {
  runtime::console_in_use = &console;
  runtime::heap_in_use = &heap;
}

RunInProgress::~RunInProgress() {
  runtime::console_in_use = outer_console_;
  runtime::heap_in_use = outer_heap_;
}

}  // namespace textvid::script
