// INT, ABS, MIN, MAX, ROUND.
#include <array>
#include <cmath>

#include "function_families.hpp"
#include "runtime_arguments.hpp"

namespace textvid::script::runtime {
namespace {

void INT() { set_result(std::trunc(number_arg(1, "INT"))); }
void ABS() { set_result(std::fabs(number_arg(1, "ABS"))); }
void MIN() { set_result(std::fmin(number_arg(1, "MIN"), number_arg(2, "MIN"))); }
void MAX() { set_result(std::fmax(number_arg(1, "MAX"), number_arg(2, "MAX"))); }

// ROUND(n, decimals): halves away from zero; negative decimals round to
// tens, hundreds, ... A number too large to have the decimals asked for
// is already round.
void ROUND() {
  const double number = number_arg(1, "ROUND");
  const double decimals = std::trunc(number_arg(2, "ROUND"));
  if (decimals > 300 || decimals < -300) {
    throw ArgumentError("ROUND needs decimals from -300 to 300");
  }
  const double scale = std::pow(10.0, std::fabs(decimals));
  const double scaled = decimals >= 0 ? number * scale : number / scale;
  if (!std::isfinite(scaled) ||
      std::fabs(scaled) >= 4503599627370496.0) {  // 2^52: no fraction left
    return set_result(number);
  }
  const double rounded = std::round(scaled);
  set_result(decimals >= 0 ? rounded / scale : rounded * scale);
}

constexpr std::array table{
    binding::NativeEntry{"INT", INT},     binding::NativeEntry{"ABS", ABS},
    binding::NativeEntry{"MIN", MIN},     binding::NativeEntry{"MAX", MAX},
    binding::NativeEntry{"ROUND", ROUND},
};

}  // namespace

void register_number_functions(binding::NameTable& names) { names.add(table); }

}  // namespace textvid::script::runtime
