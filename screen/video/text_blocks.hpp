// Characters stored as cells sixteen at a time: each block of sixteen is
// tested for a NUL and interleaved with the attribute, each as one vector
// operation (a GNU vector extension, which g++ and clang++ both compile).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/cell_rows.hpp"
#include "video.hpp"

namespace textvid::screen::video::text_blocks {

using Block = std::uint8_t __attribute__((vector_size(16)));
inline constexpr std::size_t block_chars = sizeof(Block);

// All ones in a byte where `chars` holds a NUL, else zero.
inline auto nuls_of(Block chars) { return chars == Block{}; }
using NulMask = decltype(nuls_of(Block{}));

// Whether any byte of `nuls` is set. On x86 one instruction gathers a bit
// of each byte; elsewhere the two halves are tested as integers.
inline bool any(NulMask nuls) {
#if defined(__SSE2__)
  return _mm_movemask_epi8(std::bit_cast<__m128i>(nuls)) != 0;
#else
  const auto halves = std::bit_cast<std::array<std::uint64_t, 2> >(nuls);
  return (halves[0] | halves[1]) != 0;
#endif
}

// Stores the 16 cells of `chars` in `attributes` from `cells` on. Element
// i of a vector lies at its i-th byte, so character then attribute is the
// cell's memory order on either byte order.
inline void store_block(std::uint8_t* cells, Block chars, Block attributes) {
  const Block first = __builtin_shufflevector(chars, attributes, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20,
                                              5, 21, 6, 22, 7, 23);
  const Block second = __builtin_shufflevector(chars, attributes, 8, 24, 9, 25, 10, 26, 11, 27, 12,
                                               28, 13, 29, 14, 30, 15, 31);
  std::memcpy(cells, &first, sizeof first);
  std::memcpy(cells + sizeof first, &second, sizeof second);
}

// Stores the characters of `text` before its first NUL as cells in
// `attribute`, from the start of `bytes`, which holds a cell for every
// character of `text`; returns how many it stored. The search for the NUL
// and the stores are one pass, and no cell past the NUL is touched.
// Always inline: a call here made its caller save and restore five
// registers around it.
[[gnu::always_inline]] inline std::size_t store_chars(std::span<std::uint8_t> bytes,
                                                      std::string_view text,
                                                      std::uint8_t attribute) {
  assert(bytes.size() >= text.size() * sizeof(Cell));
  std::size_t stored = 0;
  if (text.size() >= block_chars) {
    Block attributes;
    for (std::size_t i = 0; i < block_chars; ++i) attributes[i] = attribute;
    // Pairs of blocks, with one test for a NUL in either: gathering a
    // test's answer costs more than the test, so two blocks share it.
    while (stored + 2 * block_chars <= text.size()) {
      Block first, second;
      std::memcpy(&first, text.data() + stored, sizeof first);
      std::memcpy(&second, text.data() + stored + block_chars, sizeof second);
      if (any(nuls_of(first) | nuls_of(second))) break;
      store_block(bytes.data() + stored * sizeof(Cell), first, attributes);
      store_block(bytes.data() + (stored + block_chars) * sizeof(Cell), second, attributes);
      stored += 2 * block_chars;
    }
    // Then single blocks; the last ends where the text ends, overlapping
    // the one before, whose cells it stores again with the same bytes.
    while (stored < text.size()) {
      const std::size_t at = std::min(stored, text.size() - block_chars);
      Block chars;
      std::memcpy(&chars, text.data() + at, sizeof chars);
      if (any(nuls_of(chars))) {
        stored = at;  // the rest of this block goes a character at a time
        break;
      }
      store_block(bytes.data() + at * sizeof(Cell), chars, attributes);
      stored = at + block_chars;
    }
  }
  // A text shorter than a block, or the block that holds the NUL.
  for (; stored < text.size() && text[stored] != '\0'; ++stored) {
    platform::put_cell(bytes, stored, {static_cast<std::uint8_t>(text[stored]), attribute});
  }
  return stored;
}

// Fills the cells of `bytes` with spaces in `attribute`, as one row of
// 16-byte pieces.
inline void store_spaces(std::span<std::uint8_t> bytes, std::uint8_t attribute) {
  platform::cell_rows::fill(bytes.data(), 0, 1, bytes.size(), {' ', attribute});
}

}  // namespace textvid::screen::video::text_blocks
