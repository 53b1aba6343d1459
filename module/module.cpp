#include "module/module.hpp"

#include "input/mouse.hpp"
#include "module/functions.hpp"
#include "screen/screen_state.hpp"

namespace textvid::module {

void register_functions(binding::NameTable& table) { table.add(functions); }

void reset_state() {
  input::reset_state();
  screen::reset_state();
}

void start_on(platform::Pc& pc) {
  platform::install(pc);
  reset_state();
}

}  // namespace textvid::module
