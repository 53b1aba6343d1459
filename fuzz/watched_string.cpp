#include "fuzz/watched_string.hpp"

#include <algorithm>
#include <cstring>

namespace textvid::fuzz {
namespace {

constexpr char pattern = '\x5A';
constexpr std::size_t spare_bytes = 16;

}  // namespace

void watch_spare_capacity(std::string& text) {
  const std::string bytes = text;
  text.reserve(bytes.size() + spare_bytes);
  // Filling to capacity and cutting back leaves the pattern past the new
  // end: resize() writes only the NUL.
  text.assign(text.capacity(), pattern);
  text.replace(0, bytes.size(), bytes);
  text.resize(bytes.size());
}

bool spare_capacity_intact(const std::string& text) {
  static const std::string block(64, pattern);
  const char* end = text.data() + text.size();
  if (*end != '\0') return false;
  for (const char* spare = end + 1; spare < text.data() + text.capacity(); spare += block.size()) {
    const auto n = std::min<std::size_t>(block.size(), text.data() + text.capacity() - spare);
    if (std::memcmp(spare, block.data(), n) != 0) return false;
  }
  return true;
}

}  // namespace textvid::fuzz
