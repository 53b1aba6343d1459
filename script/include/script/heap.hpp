// What a run keeps in strings and arrays, held to a budget. Every array a
// run makes is made here and tracked, so that the budget sees all of them
// and the end of the run frees them all, arrays that hold each other too.
#pragma once

#include <cstdint>

#include "binding/value.hpp"

namespace textvid::script {

// The values a run holds outside arrays: its variables and the arguments
// of calls in progress.
class Roots {
 public:
  virtual std::uint64_t kept_bytes() const = 0;

 protected:
  ~Roots() = default;
};

class Heap {
 public:
  Heap(std::uint64_t budget, const Roots& roots) : budget_(budget), roots_(roots) {}
  ~Heap();
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;

  // A new array of `size` NIL elements (at most max_array_length), charged.
  binding::ArrayHandle make_array(std::size_t size);

  // Records that the run now keeps `bytes` more. Live memory is measured
  // only when the bytes recorded since the last measurement could take it
  // past the budget, so the cost is amortised over what was allocated.
  // Throws ArgumentError("out of memory: ...") when the budget would be
  // passed.
  void charge(std::uint64_t bytes);

  // What a value keeps beyond its own slot: a string's bytes.
  static std::uint64_t bytes_of(const binding::Value& value);

 private:
  struct Tracked;
  std::uint64_t measure() const;

  std::uint64_t budget_;
  const Roots& roots_;
  std::uint64_t measured_ = 0;  // at the last measurement
  std::uint64_t since_ = 0;     // charged after it
  Tracked* arrays_ = nullptr;   // every live array, newest first
};

}  // namespace textvid::script
