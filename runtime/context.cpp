/*
 * Supplies the host side of a run: a clock that reads local time for today's date and the seconds
 * since midnight, and a Context that holds the SET values and the settings. The Context is built
 * on a clock and takes each SET's default from `set_default`. `install` makes the context the
 * run's host and copies its settings into the run. `context_of` finds it again later and throws
 * when the host is some other object, so `install` must come first.
 */
#include "runtime/context.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace textvid::runtime {

namespace {

class SystemClock final : public Clock {
 public:
  values::Date today() const override {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // A local date `date_of` rejects gives the empty date rather than failing.
    return values::date_of(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)
        .value_or(values::empty_date);
  }
  double seconds() const override {
    // One reading of the clock for the second and its hundredths.
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    std::tm local{};
    localtime_r(&t, &local);
    // The integer divisions cut to whole hundredths: at 1234567 ms since the epoch, 567 → 56 →
    // 0.56 is added to the second.
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + millis % 1000 / 10 / 100.0;
  }
};

}  // namespace

const Clock& system_clock() {
  static const SystemClock clock;
  return clock;
}

Context::Context(const Clock& clock) : clock_(&clock) {
  // SET numbers count from 1, so `kept_` is filled from index 1 and index 0 is not written here.
  for (std::size_t n = 1; n <= set_count; ++n) {
    const SetDefault& first = set_default(static_cast<SetNumber>(n));
    kept_[n] = {first.logical, first.number, std::string(first.text)};
  }
}

void Context::set_settings(vm::Run& run, const values::Settings& settings) {
  settings_ = settings;
  // The run keeps its own copy of EXACT and DECIMALS, so every settings change must pass through
  // here to keep both in step.
  run.exact = settings.exact;
  run.decimals = static_cast<std::uint8_t>(settings.decimals);
}

void Context::write_standard_output(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void Context::write_standard_error(std::string_view bytes) {
  std::fflush(stdout);  // what the script wrote before comes first
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

void install(vm::Run& run, Context& context) {
  run.set_host(&context);
  context.set_settings(run, context.settings());
}

Context& context_of(vm::Run& run) {
  auto* context = dynamic_cast<Context*>(run.host());
  if (context == nullptr) throw std::logic_error("the run's host is no runtime::Context");
  return *context;
}

}  // namespace textvid::runtime
