// How two snapshots differ, told so a person finds the cells: each row that
// differs, expected above actual, with the changed cells marked below and
// listed with their characters and attributes named.
#pragma once

#include <string>

#include "display/snapshot.hpp"

namespace textvid::display {

// Empty when the snapshots are equal. Lines end in '\n'; each starts with
// `indent`.
std::string snapshot_difference(const Snapshot& expected, const Snapshot& actual,
                                const std::string& indent);

}  // namespace textvid::display
