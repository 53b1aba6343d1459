#include "module/module.hpp"

#include "input/input_functions.hpp"
#include "screen/screen_functions.hpp"

namespace textvid::module {

void register_functions(binding::NameTable& table) {
  table.add(input::functions());
  table.add(screen::functions());
}

void reset_state() {
  input::reset_state();
  screen::reset_state();
}

void start_on(platform::Pc& pc) {
  platform::install(pc);
  reset_state();
}

}  // namespace textvid::module
