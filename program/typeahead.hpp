// The keys KEYBOARD puts ahead of the keyboard's, which INKEY takes first,
// and the last key INKEY gave (LASTKEY). At most SET TYPEAHEAD keys wait,
// and never more than max_typeahead whatever the setting says.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string_view>

namespace textvid::program {

inline constexpr std::size_t max_typeahead = 4096;

class Typeahead {
 public:
  // KEYBOARD text: the keys waiting are dropped, then each byte of `text`
  // waits as its key, as far as `room` keys (bounded by max_typeahead).
  void replace(std::string_view text, std::size_t room) {
    keys_.clear();
    room = room < max_typeahead ? room : max_typeahead;
    for (const char c : text.substr(0, room < text.size() ? room : text.size())) {
      keys_.push_back(static_cast<unsigned char>(c));
    }
  }
  // A key NEXTKEY took from the keyboard to look at: the next to come.
  void put_back(int key) {
    if (keys_.size() < max_typeahead) keys_.push_front(key);
  }
  std::optional<int> take() {
    if (keys_.empty()) return std::nullopt;
    const int key = keys_.front();
    keys_.pop_front();
    return key;
  }
  std::optional<int> next() const {
    if (keys_.empty()) return std::nullopt;
    return keys_.front();
  }

  int last_key = 0;  // LASTKEY: 0 before any

 private:
  std::deque<int> keys_;
};

}  // namespace textvid::program
