// Rows of text cells copied, filled and recoloured a piece of up to 16
// bytes at a time, with no call and almost no set-up per row: the width's
// piece size is chosen once per rectangle, so a rectangle of narrow rows
// costs about what its cells cost, as one of wide rows does.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/cell.hpp"
#include "platform/screen_geometry.hpp"

namespace textvid::platform::cell_rows {

// A row of `bytes` bytes is covered by pieces of `Piece` bytes: from the
// row's start, Piece apart, the last one ending at the row's end and
// overlapping the one before it when Piece does not divide `bytes`. Every
// row of a rectangle has the same width, so the piece is chosen once:
// 16 bytes (one vector) for rows of 8 cells or more, else the largest of
// 8, 4 and 2 that fits. `bytes` is at least 2.
template <class Kernel>
inline void with_piece_for(std::size_t bytes, Kernel&& kernel) {
  if (bytes >= 16) {
    kernel(std::integral_constant<std::size_t, 16>{});
  } else if (bytes >= 8) {
    kernel(std::integral_constant<std::size_t, 8>{});
  } else if (bytes >= 4) {
    kernel(std::integral_constant<std::size_t, 4>{});
  } else {
    kernel(std::integral_constant<std::size_t, 2>{});
  }
}

// A row's width in bytes when it holds `Count` pieces at most, and more
// than Count - 1 unless Count is 2 ((Count - 1) * Piece < bytes <=
// Count * Piece, or Piece <= bytes <= 2 * Piece): its pieces then lie at
// 0, Piece, ... and the last at bytes - Piece, with no loop.
template <std::size_t Count>
struct FewPieces {
  std::size_t bytes;
  constexpr operator std::size_t() const { return bytes; }
};

template <class Width>
inline constexpr std::size_t few_pieces = 0;  // a width with a loop
template <std::size_t Count>
inline constexpr std::size_t few_pieces<FewPieces<Count>> = Count;

// Calls step(at) for each piece's offset in a row of `width` >= Piece
// bytes, the last piece's (width - Piece) last. `width` is a std::size_t,
// FewPieces, or a constant.
template <std::size_t Piece, class Width, class Step>
inline void for_each_piece(Width width, Step&& step) {
  const std::size_t bytes = width;
  if constexpr (few_pieces<Width> == 0) {
    // Two pieces an iteration: a loop of one store an iteration ran at
    // some 1.6 cycles a store on Zen 2, of two at one a cycle (a run's
    // 1,000 cells of padding took 93 ns, now 51).
    std::size_t at = 0;
    for (; at + 2 * Piece < bytes; at += 2 * Piece) {
      step(at);
      step(at + Piece);
    }
    if (at + Piece < bytes) step(at);
  } else {
    for (std::size_t i = 0; i + 1 < few_pieces<Width>; ++i) step(i * Piece);
  }
  step(bytes - Piece);
}

namespace detail {

// The kernels below take the row's width in bytes as a std::size_t, or as
// this constant for rows a screen wide, the commonest: the compiler then
// lays out each row's pieces with no loop.
using FullRow = std::integral_constant<std::size_t, bytes_per_row>;

// Two 64-bit words as one vector: the compiler keeps a 16-byte piece in
// one register and recolours it with one AND and one OR, whether or not
// it would have found that itself.
typedef std::uint64_t Vector16 __attribute__((vector_size(16)));

// `cell` in each of the four cells of a 64-bit word, laid out as video
// memory is on either byte order. Made by a multiply in a register: built
// a byte at a time the word took some twenty instructions.
inline std::uint64_t four_cells(Cell cell) {
  return std::uint64_t{std::bit_cast<std::uint16_t>(cell)} * 0x0001000100010001;
}

// The kernels take everything by value: the stores go through byte
// pointers, which may alias anything a lambda captured by reference, and
// would force it to be reloaded after every store.

template <std::size_t Piece, class Width>
void copy_rows(std::uint8_t* to, std::size_t to_stride, const std::uint8_t* from,
               std::size_t from_stride, std::size_t rows, Width width) {
  for (std::size_t row = 0; row < rows; ++row, to += to_stride, from += from_stride) {
    for_each_piece<Piece>(width, [=](std::size_t at) { std::memcpy(to + at, from + at, Piece); });
  }
}

// One row image of `Count` pieces on every row: Piece apart from the
// row's start, the last one ending at its end, which lies past the next
// to last piece. The pieces are loaded once; each row is Count stores.
template <std::size_t Piece, std::size_t Count>
void repeat_rows(std::uint8_t* to, std::size_t stride, std::size_t rows, std::size_t bytes,
                 const std::uint8_t* image) {
  std::array<std::size_t, Count> at;
  for (std::size_t i = 0; i + 1 < Count; ++i) at[i] = i * Piece;
  at[Count - 1] = bytes - Piece;
  std::array<std::array<std::uint8_t, Piece>, Count> pieces;
  for (std::size_t i = 0; i < Count; ++i) std::memcpy(pieces[i].data(), image + at[i], Piece);
  for (std::size_t row = 0; row < rows; ++row, to += stride) {
    for (std::size_t i = 0; i < Count; ++i) std::memcpy(to + at[i], pieces[i].data(), Piece);
  }
}

template <std::size_t Piece, class Width>
void fill_rows(std::uint8_t* to, std::size_t stride, std::size_t rows, Width width,
               Vector16 cells) {
  for (std::size_t row = 0; row < rows; ++row, to += stride) {
    for_each_piece<Piece>(width, [&](std::size_t at) { std::memcpy(to + at, &cells, Piece); });
  }
}

template <std::size_t Piece, std::size_t Group, class Width>
void recolour_rows(std::uint8_t* row, std::size_t stride, std::size_t rows, Width width,
                   std::uint64_t keep_mask, std::uint64_t set_mask) {
  const std::size_t bytes = width;
  using Word = std::conditional_t<
      Piece == 16, Vector16,
      std::conditional_t<Piece == 8, std::uint64_t,
                         std::conditional_t<Piece == 4, std::uint32_t, std::uint16_t>>>;
  using Cells = std::array<Word, Piece / sizeof(Word)>;
  // A vector takes the mask in each of its words.
  const auto word = [](std::uint64_t mask) {
    if constexpr (Piece == 16) {
      return Word{mask, mask};
    } else {
      return static_cast<Word>(mask);
    }
  };
  const Word keep = word(keep_mask);
  const Word set = word(set_mask);
  const auto load = [](const std::uint8_t* at) {
    Cells cells;
    std::memcpy(&cells, at, Piece);
    return cells;
  };
  const auto store_recoloured = [=](std::uint8_t* at, Cells cells) {
    for (Word& word : cells) word = (word & keep) | set;
    std::memcpy(at, &cells, Piece);
  };
  for (std::size_t r = 0; r < rows; ++r, row += stride) {
    // The last piece is read before the pieces it overlaps are stored: a
    // load that straddles a store just made would wait for it.
    const Cells last = load(row + bytes - Piece);
    std::size_t at = 0;
    // Wide rows: `Group` pieces loaded, then stored, so that no load waits
    // to learn whether the store just before it wrote its bytes.
    if constexpr (Group > 1) {
      for (; at + Group * Piece < bytes; at += Group * Piece) {
        std::array<Cells, Group> group;
        for (std::size_t i = 0; i < Group; ++i) group[i] = load(row + at + i * Piece);
        for (std::size_t i = 0; i < Group; ++i) store_recoloured(row + at + i * Piece, group[i]);
      }
    }
    if constexpr (few_pieces<Width> != 0) {
      for (std::size_t i = 0; i + 1 < few_pieces<Width>; ++i) {
        store_recoloured(row + i * Piece, load(row + i * Piece));
      }
    } else {
      for (; at + Piece < bytes; at += Piece) store_recoloured(row + at, load(row + at));
    }
    store_recoloured(row + bytes - Piece, last);
  }
}

}  // namespace detail

// `rows` rows of `bytes` bytes from `from` to `to`, rows `from_stride` and
// `to_stride` bytes apart (a stride of 0 copies one row image to every
// row), first row first. No destination row may overlap its own source
// row; one may be a source row copied before it.
inline void copy(std::uint8_t* to, std::size_t to_stride, const std::uint8_t* from,
                 std::size_t from_stride, std::size_t rows, std::size_t bytes) {
  if (rows == 0 || bytes == 0) return;
  if (to_stride == bytes && from_stride == bytes) {
    std::memcpy(to, from, rows * bytes);  // rows that abut on both sides are one block
    return;
  }
  // One image on narrow rows: its pieces stay in registers.
  if (from_stride == 0 && bytes <= 32) {
    return with_piece_for(bytes, [=](auto piece) {
      detail::repeat_rows<piece(), 2>(to, to_stride, rows, bytes, from);
    });
  }
  if (from_stride == 0 && bytes <= 48) {
    return detail::repeat_rows<16, 3>(to, to_stride, rows, bytes, from);
  }
  if (bytes <= 32) {
    return with_piece_for(bytes, [=](auto piece) {
      detail::copy_rows<piece()>(to, to_stride, from, from_stride, rows, FewPieces<2>{bytes});
    });
  }
  if (bytes <= 48) {
    return detail::copy_rows<16>(to, to_stride, from, from_stride, rows, FewPieces<3>{bytes});
  }
  if (bytes == bytes_per_row) {
    return detail::copy_rows<16>(to, to_stride, from, from_stride, rows, detail::FullRow{});
  }
  detail::copy_rows<16>(to, to_stride, from, from_stride, rows, bytes);
}

// Stores `cell` in every cell of `rows` rows of `bytes` bytes from `to`,
// rows `stride` bytes apart.
inline void fill(std::uint8_t* to, std::size_t stride, std::size_t rows, std::size_t bytes,
                 Cell cell) {
  if (rows == 0 || bytes == 0) return;
  // Eight cells: every piece starts on a cell, so any piece of them fits.
  // Made in a register: eight cells stored to memory and loaded back as
  // one vector would wait for the stores to drain.
  const std::uint64_t four = detail::four_cells(cell);
  const detail::Vector16 cells{four, four};
  if (bytes <= 32) {
    return with_piece_for(bytes, [=](auto piece) {
      detail::fill_rows<piece()>(to, stride, rows, FewPieces<2>{bytes}, cells);
    });
  }
  if (bytes <= 48) return detail::fill_rows<16>(to, stride, rows, FewPieces<3>{bytes}, cells);
  if (bytes == bytes_per_row) {
    return detail::fill_rows<16>(to, stride, rows, detail::FullRow{}, cells);
  }
  detail::fill_rows<16>(to, stride, rows, bytes, cells);
}

// Gives the cells of `rows` rows of `bytes` bytes from `first`, rows
// `stride` bytes apart, the attribute `attribute`, their characters kept.
inline void recolour(std::uint8_t* first, std::size_t stride, std::size_t rows, std::size_t bytes,
                     std::uint8_t attribute) {
  if (rows == 0 || bytes == 0) return;
  // Masks for four cells; a narrower piece takes as many of their bytes,
  // and the pattern repeats every cell. Both are made of Cells, so this
  // holds whatever the machine's byte order.
  const std::uint64_t keep = detail::four_cells({0xFF, 0x00});
  const std::uint64_t set = detail::four_cells({0x00, attribute});
  // Narrow rows run a loop of single pieces, or none: a grouped loop, even
  // one they never enter, was measured to make them much slower.
  if (bytes <= 32) {
    return with_piece_for(bytes, [=](auto piece) {
      detail::recolour_rows<piece(), 1>(first, stride, rows, FewPieces<2>{bytes}, keep, set);
    });
  }
  if (bytes <= 48) {
    return detail::recolour_rows<16, 1>(first, stride, rows, FewPieces<3>{bytes}, keep, set);
  }
  if (bytes == bytes_per_row) {
    return detail::recolour_rows<16, 4>(first, stride, rows, detail::FullRow{}, keep, set);
  }
  if (bytes >= 64) return detail::recolour_rows<16, 4>(first, stride, rows, bytes, keep, set);
  detail::recolour_rows<16, 1>(first, stride, rows, bytes, keep, set);
}

}  // namespace textvid::platform::cell_rows
