// The row kernels against a byte at a time, for every row width from one
// cell to a screen row (each piece size, the overlapping last piece, the
// screen-wide and image paths), with the bytes around the rows watched.
#include "platform/cell_rows.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace textvid::platform {
namespace {

constexpr std::size_t rows = 3;
constexpr std::size_t stride = bytes_per_row;

// Distinct bytes, so that a byte copied from the wrong place shows.
std::vector<std::uint8_t> numbered(std::size_t size, std::uint8_t first) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(first + i * 7);
  return bytes;
}

// A screen's rows with room for a whole row past the last.
std::vector<std::uint8_t> screen() { return numbered((rows + 1) * stride, 1); }

TEST(CellRows, CopiesRowsBetweenTheScreenAndPackedRowsAndFromOneImage) {
  for (std::size_t bytes = 2; bytes <= stride; bytes += 2) {
    SCOPED_TRACE(bytes);
    const std::vector<std::uint8_t> packed = numbered(rows * bytes, 100);

    std::vector<std::uint8_t> restored = screen(), expected = screen();
    cell_rows::copy(restored.data(), stride, packed.data(), bytes, rows, bytes);
    for (std::size_t r = 0; r < rows; ++r) {
      for (std::size_t i = 0; i < bytes; ++i) expected[r * stride + i] = packed[r * bytes + i];
    }
    EXPECT_EQ(restored, expected);

    const std::vector<std::uint8_t> shown = screen();
    std::vector<std::uint8_t> saved(rows * bytes + stride, 0xEE);
    std::vector<std::uint8_t> expected_saved = saved;
    cell_rows::copy(saved.data(), bytes, shown.data(), stride, rows, bytes);
    for (std::size_t r = 0; r < rows; ++r) {
      for (std::size_t i = 0; i < bytes; ++i) expected_saved[r * bytes + i] = shown[r * stride + i];
    }
    EXPECT_EQ(saved, expected_saved);

    std::vector<std::uint8_t> boxed = screen(), expected_box = screen();
    cell_rows::copy(boxed.data(), stride, packed.data(), 0, rows, bytes);
    for (std::size_t r = 0; r < rows; ++r) {
      for (std::size_t i = 0; i < bytes; ++i) expected_box[r * stride + i] = packed[i];
    }
    EXPECT_EQ(boxed, expected_box);
  }
}

TEST(CellRows, RecoloursAndFillsRowsApartAndRowsThatAbut) {
  for (std::size_t bytes = 2; bytes <= stride; bytes += 2) {
    SCOPED_TRACE(bytes);
    for (const std::size_t apart : {stride, bytes}) {
      std::vector<std::uint8_t> recoloured = screen(), expected = screen();
      cell_rows::recolour(recoloured.data(), apart, rows, bytes, 0x4E);
      for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t i = 1; i < bytes; i += 2) expected[r * apart + i] = 0x4E;
      }
      EXPECT_EQ(recoloured, expected);

      std::vector<std::uint8_t> filled = screen(), expected_fill = screen();
      cell_rows::fill(filled.data(), apart, rows, bytes, {'x', 0x1F});
      for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t i = 0; i < bytes; i += 2) {
          expected_fill[r * apart + i] = 'x';
          expected_fill[r * apart + i + 1] = 0x1F;
        }
      }
      EXPECT_EQ(filled, expected_fill);
    }
  }
}

}  // namespace
}  // namespace textvid::platform
