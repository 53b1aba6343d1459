#include "text_run.hpp"

#include <algorithm>
#include <cstring>

#include "../../input/mouse_cursor.hpp"
#include "video.hpp"

namespace textvid::screen::video {
namespace {

// Sixteen characters at a time: tested for a NUL, and interleaved with the
// attribute into sixteen cells, each as one vector operation.
using Block = std::uint8_t __attribute__((vector_size(16)));
constexpr std::size_t block_chars = sizeof(Block);

bool holds_nul(Block chars) {
  const auto nul = chars == Block{};  // all ones where a byte is 0
  std::uint64_t halves[2];
  static_assert(sizeof nul == sizeof halves);
  std::memcpy(halves, &nul, sizeof halves);
  return (halves[0] | halves[1]) != 0;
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
// character of `text`; returns how many it stored. The scan for the NUL
// and the stores are one pass.
std::size_t store_chars(std::span<std::uint8_t> bytes, std::string_view text,
                        std::uint8_t attribute) {
  assert(bytes.size() >= text.size() * sizeof(Cell));
  std::size_t stored = 0;
  if (text.size() >= block_chars) {
    Block attributes;
    for (std::size_t i = 0; i < block_chars; ++i) attributes[i] = attribute;
    // Whole blocks; the last ends where the text ends, overlapping the one
    // before, whose cells it stores again with the same bytes.
    while (stored < text.size()) {
      const std::size_t at = std::min(stored, text.size() - block_chars);
      Block chars;
      std::memcpy(&chars, text.data() + at, sizeof chars);
      if (holds_nul(chars)) {
        stored = at;  // the rest of this block goes a character at a time
        break;
      }
      store_block(bytes.data() + at * sizeof(Cell), chars, attributes);
      stored = at + block_chars;
    }
  }
  for (; stored < text.size() && text[stored] != '\0'; ++stored) {
    platform::put_cell(bytes, stored, {static_cast<std::uint8_t>(text[stored]), attribute});
  }
  return stored;
}

// Fills the cells of `bytes` with spaces in `attribute`.
void store_spaces(std::span<std::uint8_t> bytes, std::uint8_t attribute) {
  const std::size_t cells = bytes.size() / sizeof(Cell);
  for (std::size_t i = 0; i < cells; ++i) platform::put_cell(bytes, i, {' ', attribute});
}

// The run wherever it lies: its characters found first, then stored
// stretch by stretch as walk_cells visits them.
void walk_run(std::string_view text, std::int16_t count, std::uint8_t attribute) {
  const bool fixed = count >= 1;
  const std::string_view candidates = text.substr(0, fixed ? std::size_t(count) : text.size());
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

}  // namespace

void write_text_run(std::int16_t row, std::int16_t column, std::string_view text,
                    std::int16_t count, std::uint8_t attribute) {
  ensure_video_base();
  input::MouseCursorHidden hidden;
  point_cell_cursor(row, column);

  // The most cells the run can take: `count`, or one per byte of the text.
  const bool fixed = count >= 1;
  const std::size_t most = fixed ? static_cast<std::size_t>(count) : text.size();
  // When those cells lie wholly inside video memory without passing
  // offset FFFFh (any run on the displayed page), they are mapped once and
  // the run is stored straight; any other run is walked.
  const std::size_t length = most * sizeof(Cell);
  const platform::FarPointer start = cell_cursor;  // kept, not read back after a call
  if (start.offset + length <= 0x10000) {
    const platform::VideoMemory::Split split = platform::video_memory().map(start, length);
    if (split.before == 0 && split.inside.size() == length) {
      const std::size_t stored = store_chars(split.inside, text.substr(0, most), attribute);
      const std::size_t cells = fixed ? most : stored;
      store_spaces(split.inside.subspan(stored * sizeof(Cell), (cells - stored) * sizeof(Cell)),
                   attribute);
      cell_cursor.offset = static_cast<std::uint16_t>(start.offset + cells * sizeof(Cell));
      return;
    }
  }
  walk_run(text, count, attribute);
}

}  // namespace textvid::screen::video
