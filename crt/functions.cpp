/*
 * Joins the native entries of each family named by TEXTVID_CRT_FAMILIES into one vector, family by
 * family, in list order.
 */
#include "crt/functions.hpp"

namespace textvid::crt {

std::vector<vm::NativeEntry> crt_functions() {
  std::vector<vm::NativeEntry> all;
// Defined only for the expansion below, then undefined.
#define TEXTVID_CRT_FAMILY_APPEND(family) \
  for (const vm::NativeEntry& entry : family()) all.push_back(entry);
  TEXTVID_CRT_FAMILIES(TEXTVID_CRT_FAMILY_APPEND)
#undef TEXTVID_CRT_FAMILY_APPEND
  return all;
}

}  // namespace textvid::crt
