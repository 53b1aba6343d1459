#include "text_run.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "../../input/mouse_cursor.hpp"
#include "platform/cell_rows.hpp"
#include "video.hpp"

namespace textvid::screen::video {
namespace {

// Sixteen characters at a time: tested for a NUL, and interleaved with the
// attribute into sixteen cells, each as one vector operation (a GNU vector
// extension, which g++ and clang++ both compile).
using Block = std::uint8_t __attribute__((vector_size(16)));
constexpr std::size_t block_chars = sizeof(Block);

// All ones in a byte where `chars` holds a NUL, else zero.
auto nuls_of(Block chars) { return chars == Block{}; }
using NulMask = decltype(nuls_of(Block{}));

// Whether any byte of `nuls` is set. On x86 one instruction gathers a bit
// of each byte; elsewhere the two halves are tested as integers.
bool any(NulMask nuls) {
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
void store_block(std::uint8_t* cells, Block chars, Block attributes) {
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
// Inline into the run's path: a call there made the path save and restore
// five registers around it.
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
void store_spaces(std::span<std::uint8_t> bytes, std::uint8_t attribute) {
  platform::cell_rows::fill(bytes.data(), 0, 1, bytes.size(), {' ', attribute});
}

// The run wherever it lies, from cell_cursor: its characters found first,
// then stored stretch by stretch as walk_cells visits them. Out of line:
// its frame stays off the common path's.
[[gnu::noinline, gnu::cold]] void walk_run(std::string_view text, std::int16_t count,
                                           std::uint8_t attribute) {
  const bool fixed = count >= 1;
  const std::string_view candidates =
      text.substr(0, fixed ? static_cast<std::size_t>(count) : text.size());
  const std::string_view chars = candidates.substr(0, candidates.find('\0'));
  std::size_t next = 0;  // index in the run of the first cell visited
  walk_cells(fixed ? static_cast<std::size_t>(count) : chars.size(),
             [&](std::span<std::uint8_t> bytes, std::size_t visited) {
               if (!bytes.empty()) {
                 const std::string_view part = chars.substr(std::min(next, chars.size()), visited);
                 store_spaces(bytes.subspan(store_chars(bytes, part, attribute) * sizeof(Cell)),
                              attribute);
               }
               next += visited;
             });
}

// The run without its cursor bracket. Inline into both its callers: the
// common one is then the whole path, from the arguments to the stores.
[[gnu::always_inline]] inline void store_run(std::int16_t row, std::int16_t column,
                                             std::string_view text, std::int16_t count,
                                             std::uint8_t attribute) {
  const platform::FarPointer start = cell_address(row, column);
  // The most cells the run can take: `count`, or one per byte of the text.
  const bool fixed = count >= 1;
  const std::size_t most = fixed ? static_cast<std::size_t>(count) : text.size();
  // When those cells lie wholly inside video memory (any run on the
  // displayed page) they are mapped once and the run is stored straight,
  // cell_cursor set once past it; any other run is walked.
  const std::span<std::uint8_t> bytes =
      platform::video_memory().map_whole(start, most * sizeof(Cell));
  if (bytes.data() == nullptr) [[unlikely]] {
    cell_cursor = start;
    return walk_run(text, count, attribute);
  }
  const std::size_t stored = store_chars(bytes, text.substr(0, most), attribute);
  const std::size_t cells = fixed ? most : stored;
  store_spaces(bytes.subspan(stored * sizeof(Cell), (cells - stored) * sizeof(Cell)), attribute);
  cell_cursor = {start.segment, static_cast<std::uint16_t>(start.offset + cells * sizeof(Cell))};
}

// The run when video_base is still to be detected or its bracket reaches
// the driver. Out of line, so that the common path keeps no frame.
[[gnu::noinline, gnu::cold]] void write_detected_bracketed_run(std::int16_t row,
                                                               std::int16_t column,
                                                               std::string_view text,
                                                               std::int16_t count,
                                                               std::uint8_t attribute) {
  ensure_video_base();
  const input::MouseCursorHidden hidden;
  store_run(row, column, text, count, attribute);
}

}  // namespace

void write_text_run(std::int16_t row, std::int16_t column, std::string_view text,
                    std::int16_t count, std::uint8_t attribute) {
  if (video_base.is_null() || !input::CursorBracket().skipped()) [[unlikely]]
    return write_detected_bracketed_run(row, column, text, count, attribute);
  store_run(row, column, text, count, attribute);
}

}  // namespace textvid::screen::video
