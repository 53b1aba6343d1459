#include "module/module.hpp"

#include "input/input_functions.hpp"
#include "screen/screen_functions.hpp"
#include "screen/video/video.hpp"

namespace textvid::module {

void register_functions(binding::NameTable& table) {
  table.add(input::functions());
  table.add(screen::functions());
}

void reset_state() {
  input::reset_state();
  screen::video::reset_state();
}

void start_on(platform::Machine& machine) {
  platform::install(machine);
  reset_state();
}

}  // namespace textvid::module
