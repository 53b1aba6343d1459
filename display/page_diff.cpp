#include "display/page_diff.hpp"

#include <cstdio>

#include "charset/utf8.hpp"

namespace textvid::display {
namespace {

using platform::screen_columns;
using platform::screen_rows;

constexpr int cells_told_per_row = 8;  // the marks show the rest

platform::Cell cell(const Snapshot& snapshot, int row, int column) {
  return platform::cell_at(snapshot.page, platform::cell_index(row, column));
}

std::string framed_text(const Snapshot& snapshot, int row) {
  char label[8];
  std::snprintf(label, sizeof label, "%02d|", row);
  std::string line = label;
  for (int column = 0; column < screen_columns; ++column) {
    charset::append_utf8(line, snapshot_glyph(cell(snapshot, row, column).character));
  }
  return line + "|";
}

// "'w' 77h in 07h light grey on black"
std::string cell_told(const Snapshot& snapshot, int row, int column) {
  const platform::Cell told = cell(snapshot, row, column);
  std::string text = "'";
  charset::append_utf8(text, snapshot_glyph(told.character));
  char bytes[32];
  std::snprintf(bytes, sizeof bytes, "' %02Xh in %02Xh ", unsigned{told.character},
                unsigned{told.attribute});
  return text + bytes + attribute_name(told.attribute, snapshot.mode);
}

}  // namespace

std::string snapshot_difference(const Snapshot& expected, const Snapshot& actual,
                                const std::string& indent) {
  std::string out;
  if (expected.mode != actual.mode) {
    out += indent + "mode " + std::to_string(expected.mode) + " expected, mode " +
           std::to_string(actual.mode) + " in this run\n";
  }
  for (int row = 0; row < screen_rows; ++row) {
    std::string marks(3, ' ');
    std::string told;
    int changed = 0;
    for (int column = 0; column < screen_columns; ++column) {
      const bool same = cell(expected, row, column) == cell(actual, row, column);
      marks.push_back(same ? ' ' : '^');
      if (same || ++changed > cells_told_per_row) continue;
      told += indent + "  row " + std::to_string(row) + " column " + std::to_string(column) + ": " +
              cell_told(expected, row, column) + ", now " + cell_told(actual, row, column) + "\n";
    }
    if (changed == 0) continue;
    while (marks.ends_with(' ')) marks.pop_back();
    out += indent + framed_text(expected, row) + "\n" + indent + framed_text(actual, row) + "\n" +
           indent + marks + "\n" + told;
    if (changed > cells_told_per_row) {
      out += indent + "  and " + std::to_string(changed - cells_told_per_row) +
             " more changed cells in row " + std::to_string(row) + "\n";
    }
  }
  return out;
}

}  // namespace textvid::display
