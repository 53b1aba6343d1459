// Text video memory: the 64 KiB physical window B0000h-BFFFFh.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/far_pointer.hpp"

namespace textvid::platform {

// B000:0000-FFFF spans the whole window; B800:0000-7FFF is its upper half
// again; from B800:8000 on an address lies outside video memory. This class
// is the one place that decides which far addresses reach the window:
// writes outside it are dropped and reads there give FFh.
class VideoMemory {
 public:
  static constexpr std::uint32_t window_start = 0xB0000;
  static constexpr std::size_t window_size = 0x10000;
  static constexpr std::uint8_t open_bus = 0xFF;  // what reads outside give

  // Power-on contents: every cell a space (20h) with attribute 07h.
  VideoMemory();

  // The far range of `length` bytes from `start`, which must not pass offset
  // FFFFh (start.offset + length <= 10000h), split by the window rule: the
  // first `before` bytes lie below the window, `inside` are the window's own
  // bytes for the next ones, and the rest lie above it.
  struct Split {
    std::size_t before = 0;
    std::span<std::uint8_t> inside;
  };
  // Inline: every text run and rectangle maps its cells.
  Split map(FarPointer start, std::size_t length) {
    assert(start.offset + length <= 0x10000);
    const std::uint32_t first = start.physical();
    const std::uint32_t end = first + static_cast<std::uint32_t>(length);
    constexpr std::uint32_t window_end = window_start + window_size;
    const std::uint32_t inside_first = std::max(first, window_start);
    const std::uint32_t inside_end = std::min(end, window_end);
    Split split;
    split.before = first < window_start ? std::min(end, window_start) - first : 0;
    if (inside_end > inside_first) {
      split.inside =
          std::span(bytes_).subspan(inside_first - window_start, inside_end - inside_first);
    }
    return split;
  }

  // The window's own bytes for the `length` bytes from `start` when all
  // of them lie in the window without passing offset FFFFh (any run or
  // rectangle on the displayed page); a span with no data when any does
  // not. The fast path of every run and rectangle: one bounds test.
  std::span<std::uint8_t> map_whole(FarPointer start, std::size_t length) {
    if (start.offset + length > 0x10000) return {};
    // Below the window the difference wraps to a huge index.
    const std::uint32_t first = start.physical() - window_start;
    if (first > window_size || length > window_size - first) return {};
    return std::span(bytes_).subspan(first, length);
  }

  std::uint8_t read(FarPointer address);
  void write(FarPointer address, std::uint8_t byte);

  // The whole window, for the machine's own services and the host's views.
  std::span<std::uint8_t, window_size> window() { return bytes_; }
  std::span<const std::uint8_t, window_size> window() const { return bytes_; }

 private:
  // On a cache line: rows are 160 bytes apart, so every row of the page
  // starts on a 32-byte boundary, and a row's vector copies split no line
  // they need not.
  alignas(64) std::array<std::uint8_t, window_size> bytes_;
};

}  // namespace textvid::platform
