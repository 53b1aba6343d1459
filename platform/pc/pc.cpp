#include "platform/pc.hpp"

#include <cstdio>
#include <cstdlib>

namespace textvid::platform {
namespace detail {

Pc* installed = nullptr;

void no_pc_installed() {
  std::fputs("textvid: the module was called before a PC was installed\n", stderr);
  std::abort();
}

}  // namespace detail

void install(Pc& pc) { detail::installed = &pc; }

}  // namespace textvid::platform
