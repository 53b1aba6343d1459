// Strings whose bytes past their length are watched.
#pragma once

#include <string>

namespace textvid::fuzz {

// Gives `text` spare capacity past its terminating NUL and fills it with a
// fixed pattern, without changing its bytes or length. A native function
// may overwrite a string's bytes but never its NUL or what lies after it;
// a write there inside the allocation is invisible to AddressSanitizer,
// so the pattern is what shows it.
void watch_spare_capacity(std::string& text);

// True while the NUL after the last byte and the pattern after it are as
// watch_spare_capacity() left them. Reads data()[size() + 1, capacity()):
// memory the string owns, though past the part it promises to keep.
bool spare_capacity_intact(const std::string& text);

}  // namespace textvid::fuzz
