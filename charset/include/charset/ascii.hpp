// ASCII letters in any text: the language's names and keywords, and the
// runtime's function names, are the same in either case.
#pragma once

#include <string>
#include <string_view>

namespace textvid::charset {

// `text` with a-z made A-Z; every other byte, code page 437's accented
// letters included, stays as it is.
std::string upper_ascii(std::string_view text);

}  // namespace textvid::charset
