#include "platform/pc.hpp"

#include <cstdio>
#include <cstdlib>

namespace textvid::platform {
namespace {

Pc* current = nullptr;

}  // namespace

void install(Pc& pc) { current = &pc; }

Pc& installed_pc() {
  if (current == nullptr) {
    std::fputs("textvid: the module was called before a PC was installed\n", stderr);
    std::abort();
  }
  return *current;
}

}  // namespace textvid::platform
