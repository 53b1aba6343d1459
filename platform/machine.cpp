#include "platform/machine.hpp"

namespace textvid::platform {
namespace {

Machine* current = nullptr;

}  // namespace

Registers Machine::interrupt(std::uint8_t vector, Registers in) {
  switch (vector) {
    case 0x10: return video_.interrupt(in);
    case 0x16: return keyboard_.interrupt(in);
    case 0x33: return mouse_.interrupt(in);
    default: return in;
  }
}

void install(Machine& machine) { current = &machine; }

Machine& installed_machine() {
  if (current == nullptr) {
    static Machine power_on;
    current = &power_on;
  }
  return *current;
}

}  // namespace textvid::platform
