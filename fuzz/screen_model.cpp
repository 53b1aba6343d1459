#include "fuzz/screen_model.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/screen_geometry.hpp"

namespace textvid::fuzz {
namespace {

using platform::VideoMemory;

std::int32_t height_of(Edges rect) {
  return rect.top <= rect.bottom ? std::int32_t{rect.bottom} - rect.top + 1 : 0;
}
std::int32_t width_of(Edges rect) {
  return rect.left <= rect.right ? std::int32_t{rect.right} - rect.left + 1 : 0;
}

// Rows 2048 apart start at the same cell (2048 * 80 is a multiple of
// 32768), so no rectangle has more distinct rows than this.
constexpr std::int32_t distinct_rows = 2048;

}  // namespace

std::size_t CellSpace::cell_of(std::int32_t row, std::int32_t column) {
  const std::uint32_t cell = static_cast<std::uint32_t>(row) * platform::screen_columns +
                             static_cast<std::uint32_t>(column);
  return cell % cells;
}

std::optional<std::size_t> CellSpace::window_index(std::size_t cell, int byte) const {
  const std::uint32_t physical =
      (std::uint32_t{segment_} << 4) +
      static_cast<std::uint32_t>(cell * platform::bytes_per_cell + static_cast<std::size_t>(byte));
  if (physical < VideoMemory::window_start ||
      physical >= VideoMemory::window_start + VideoMemory::window_size) {
    return std::nullopt;
  }
  return physical - VideoMemory::window_start;
}

std::optional<std::size_t> CellSpace::offset_of(std::size_t window_index) const {
  const std::uint32_t physical =
      VideoMemory::window_start + static_cast<std::uint32_t>(window_index);
  const std::uint32_t base = std::uint32_t{segment_} << 4;
  if (physical < base || physical - base > 0xFFFF) return std::nullopt;
  return physical - base;
}

void expect_text_run(Window& window, const CellSpace& space, std::int32_t row, std::int32_t column,
                     std::string_view text, std::size_t cells, std::uint8_t attribute) {
  const std::size_t first = CellSpace::cell_of(row, column);
  for (std::size_t i = 0; i < cells; ++i) {
    const std::size_t cell = (first + i) % CellSpace::cells;
    const auto character = space.window_index(cell, 0);
    if (!character) continue;
    window[*character] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
    window[*space.window_index(cell, 1)] = attribute;
  }
}

void expect_attributes(Window& window, const CellSpace& space, Edges rect, std::uint8_t attribute) {
  const std::int32_t rows = std::min(height_of(rect), distinct_rows);
  // A row of more cells than the segment holds covers all of them.
  const auto width = std::min(static_cast<std::size_t>(width_of(rect)), CellSpace::cells);
  if (std::int64_t{rows} * static_cast<std::int64_t>(width) <= std::int64_t{CellSpace::cells}) {
    for (std::int32_t i = 0; i < rows; ++i) {
      const std::size_t first = CellSpace::cell_of(rect.top + i, rect.left);
      for (std::size_t j = 0; j < width; ++j) {
        if (const auto index = space.window_index((first + j) % CellSpace::cells, 1)) {
          window[*index] = attribute;
        }
      }
    }
    return;
  }
  // A large rectangle's rows overlap: each covers an interval of cells,
  // wrapping at the segment's end, and counting where intervals start and
  // end, then summing, finds every cell covered in one pass.
  std::array<std::int32_t, CellSpace::cells + 1> ends{};
  for (std::int32_t i = 0; i < rows; ++i) {
    const std::size_t first = CellSpace::cell_of(rect.top + i, rect.left);
    const std::size_t last = first + width;  // one past
    ++ends[first];
    --ends[std::min(last, CellSpace::cells)];
    if (last > CellSpace::cells) {
      ++ends[0];
      --ends[last - CellSpace::cells];
    }
  }
  std::int32_t covering = 0;
  for (std::size_t cell = 0; cell < CellSpace::cells; ++cell) {
    covering += ends[cell];
    if (covering == 0) continue;
    if (const auto index = space.window_index(cell, 1)) window[*index] = attribute;
  }
}

namespace {

// The window index of buffer byte `k` in a transfer of `rect`, or none.
std::optional<std::size_t> transfer_index(const CellSpace& space, Edges rect, std::size_t k) {
  const auto width = static_cast<std::size_t>(width_of(rect));
  const std::size_t cell = k / platform::bytes_per_cell;
  const auto row = static_cast<std::int32_t>(rect.top + static_cast<std::int64_t>(cell / width));
  const auto column =
      static_cast<std::int32_t>(rect.left + static_cast<std::int64_t>(cell % width));
  return space.window_index(CellSpace::cell_of(row, column),
                            static_cast<int>(k % platform::bytes_per_cell));
}

std::size_t transfer_bytes(Edges rect, std::size_t buffer_length) {
  const std::uint64_t rectangle_bytes =
      std::uint64_t(height_of(rect)) * std::uint64_t(width_of(rect)) * platform::bytes_per_cell;
  return static_cast<std::size_t>(std::min<std::uint64_t>(rectangle_bytes, buffer_length));
}

}  // namespace

void expect_save(const Window& window, const CellSpace& space, Edges rect, std::string& buffer) {
  const std::size_t bytes = transfer_bytes(rect, buffer.size());
  for (std::size_t k = 0; k < bytes; ++k) {
    const auto index = transfer_index(space, rect, k);
    buffer[k] = static_cast<char>(index ? window[*index] : VideoMemory::open_bus);
  }
}

void expect_restore(Window& window, const CellSpace& space, Edges rect, std::string_view buffer) {
  const std::size_t bytes = transfer_bytes(rect, buffer.size());
  for (std::size_t k = 0; k < bytes; ++k) {
    if (const auto index = transfer_index(space, rect, k)) {
      window[*index] = static_cast<std::uint8_t>(buffer[k]);
    }
  }
}

void expect_scroll(Window& window, std::size_t page, ScrollDirection direction, std::uint8_t lines,
                   std::uint8_t attribute, std::uint8_t top, std::uint8_t left, std::uint8_t bottom,
                   std::uint8_t right) {
  const int last_row = std::min<int>(bottom, platform::screen_rows - 1);
  const int last_column = std::min<int>(right, platform::screen_columns - 1);
  if (top > last_row || left > last_column) return;
  const int height = last_row - top + 1;
  const bool blank_all = lines == 0 || lines > height;

  const std::vector<std::uint8_t> before(
      window.begin() + static_cast<std::ptrdiff_t>(page),
      window.begin() + static_cast<std::ptrdiff_t>(page + platform::page_bytes));
  const std::span<std::uint8_t> after(window.data() + page, platform::page_bytes);
  for (int row = top; row <= last_row; ++row) {
    const int source = direction == ScrollDirection::up ? row + lines : row - lines;
    const bool blank = blank_all || source < top || source > last_row;
    for (int column = left; column <= last_column; ++column) {
      const platform::Cell cell =
          blank ? platform::Cell{' ', attribute}
                : platform::cell_at(before, platform::cell_index(source, column));
      platform::put_cell(after, platform::cell_index(row, column), cell);
    }
  }
}

BoxFootprint::BoxFootprint(Edges rect, std::string_view frame, std::uint8_t attribute)
    : attribute_(attribute) {
  const std::int32_t width = width_of(rect);
  const std::int32_t columns = std::max(std::min(width, platform::screen_columns), 1);
  const std::int32_t side =
      width > platform::screen_columns ? rect.left + platform::screen_columns - 1 : rect.right;
  const std::int32_t rows = rect.top <= rect.bottom ? std::min(height_of(rect), distinct_rows) : 0;
  for (std::int32_t i = 0; i < rows; ++i) {
    mark_row(rect.top + i, rect.left, columns);
    mark_row(rect.top + i, side, 1);
  }
  for (const std::int32_t row : {std::int32_t{rect.top}, std::int32_t{rect.bottom}}) {
    mark_row(row, rect.left, columns);
    mark_row(row, side, 1);
  }

  characters_.set(' ');
  for (const char c : frame.substr(0, 9)) {
    if (c != '\0') characters_.set(static_cast<std::uint8_t>(c));
  }
}

void BoxFootprint::mark_row(std::int32_t row, std::int32_t first_column, std::int32_t columns) {
  for (std::int32_t i = 0; i < columns; ++i) {
    cells_.set(CellSpace::cell_of(row, first_column + i));
  }
}

std::optional<std::string> BoxFootprint::refuse(const CellSpace& space, std::size_t window_index,
                                                std::uint8_t value) const {
  const auto offset = space.offset_of(window_index);
  char why[80];
  if (!offset) {
    std::snprintf(why, sizeof why, "window byte %05zXh is out of the module's segment",
                  window_index);
  } else if (!cells_.test(*offset / 2)) {
    std::snprintf(why, sizeof why, "offset %04zXh lies outside the box", *offset);
  } else if (*offset % 2 == 1 && value != attribute_) {
    std::snprintf(why, sizeof why, "attribute at offset %04zXh is %02Xh, not %02Xh", *offset,
                  unsigned{value}, unsigned{attribute_});
  } else if (*offset % 2 == 0 && !characters_.test(value)) {
    std::snprintf(why, sizeof why, "character %02Xh at offset %04zXh is not in the frame",
                  unsigned{value}, *offset);
  } else {
    return std::nullopt;
  }
  return std::string(why);
}

}  // namespace textvid::fuzz
