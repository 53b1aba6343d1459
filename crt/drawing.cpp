// Drawing: SCROLL (CLS, @ ... CLEAR), DISPBOX (@ ... BOX, @ ... TO),
// DISPBEGIN/DISPEND/DISPCOUNT, SAVESCREEN/RESTSCREEN and SAVE SCREEN's
// __XSAVESCREEN/__XRESTSCREEN. A rectangle is clipped to the screen
// before anything is drawn: no cell outside the page is ever touched.
#include <algorithm>
#include <array>
#include <cstring>

#include "crt/context.hpp"
#include "crt/functions.hpp"
#include "platform/pc.hpp"
#include "screen.hpp"
#include "vm/run.hpp"

namespace textvid::crt {
namespace {

using vm::Args;
using vm::Item;
using vm::Run;

// Rows top..bottom, columns left..right, inclusive; missing edges are the
// screen's. Clipped to the screen; empty when nothing of it is on it.
struct Region {
  int top, left, bottom, right;

  static Region of(const Args& args) {
    Region region{coordinate(args[0], 0), coordinate(args[1], 0), coordinate(args[2], max_row),
                  coordinate(args[3], max_column)};
    region.top = std::max(region.top, 0);
    region.left = std::max(region.left, 0);
    region.bottom = std::min(region.bottom, max_row);
    region.right = std::min(region.right, max_column);
    return region;
  }
  bool empty() const { return top > bottom || left > right; }
  int rows() const { return bottom - top + 1; }
  int columns() const { return right - left + 1; }
  // The work budget's units for visiting the region: one per cell.
  std::uint64_t cells() const { return static_cast<std::uint64_t>(rows()) * columns(); }
};

std::uint8_t* cell(std::uint8_t* page, int row, int column) {
  return page + platform::cell_index(row, column) * platform::bytes_per_cell;
}

// SCROLL([nTop], [nLeft], [nBottom], [nRight], [nLines]): up nLines rows,
// down for a negative count, blank with none, 0 or more than the region
// holds; the rows that come in are blanks in the colour in force. Through
// the video BIOS, as the screen module's FACESCROLL.
void scroll(Run& run, Args& args) {
  Context& context = context_of(run);
  const Region region = Region::of(args);
  if (region.empty()) return;
  run.charge_work(region.cells());
  page(context);  // the page's mode known before the BIOS is asked to scroll
  const int lines = coordinate(args[4], 0);
  const bool blank = lines == 0 || lines >= region.rows() || -lines >= region.rows();
  const std::uint8_t count = blank ? 0 : static_cast<std::uint8_t>(lines < 0 ? -lines : lines);
  const std::uint8_t function = lines < 0 ? 0x07 : 0x06;
  platform::installed_pc().scroll_window(
      {.ax = platform::word(function, count),
       .bx = platform::word(paint_attribute(context), 0),
       .cx = platform::word(static_cast<std::uint8_t>(region.top),
                            static_cast<std::uint8_t>(region.left)),
       .dx = platform::word(static_cast<std::uint8_t>(region.bottom),
                            static_cast<std::uint8_t>(region.right))});
}

// box.ch's B_SINGLE and B_DOUBLE, code page 437.
constexpr std::string_view single_frame = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";
constexpr std::string_view double_frame = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";

// DISPBOX(nTop, nLeft, nBottom, nRight, [cFrame | nFrame], [cColor]): a
// frame of eight characters (corners and sides clockwise from the top
// left), a ninth filling the inside; 2 is the double frame, another
// number or none the single one. A frame shorter than eight repeats its
// last character. The rows and columns off the screen are left out. The
// cursor ends inside the top-left corner.
void dispbox(Run& run, Args& args) {
  Context& context = context_of(run);
  ScreenState& screen = context.screen();
  const int top = coordinate(args[0], 0), left = coordinate(args[1], 0);
  const int bottom = coordinate(args[2], 0), right = coordinate(args[3], 0);
  std::string_view frame = single_frame;
  if (args[4].is_string()) frame = args[4].text();
  else if (coordinate(args[4], 1) == 2) frame = double_frame;
  const std::uint8_t attribute = clause_attribute(context, args[5]);
  std::array<std::uint8_t, 9> part{};
  for (std::size_t i = 0; i < 8; ++i) {
    part[i] = frame.empty() ? ' ' : static_cast<std::uint8_t>(frame[std::min(i, frame.size() - 1)]);
  }
  const bool fills = frame.size() >= 9;
  if (fills) part[8] = static_cast<std::uint8_t>(frame[8]);
  if (top <= bottom && left <= right) {
    std::uint8_t* const cells = page(context);
    const int first_row = std::max(top, 0), last_row = std::min(bottom, max_row);
    const int first_column = std::max(left, 0), last_column = std::min(right, max_column);
    if (first_row <= last_row && first_column <= last_column) {
      run.charge_work(static_cast<std::uint64_t>(last_row - first_row + 1) *
                      static_cast<std::uint64_t>(last_column - first_column + 1));
    }
    for (int r = first_row; r <= last_row; ++r) {
      // Which characters this row takes: the top row wins over the bottom
      // one, the left side over the right one.
      const std::size_t first = r == top ? 0 : r == bottom ? 6 : 7;
      const std::size_t middle = r == top ? 1 : r == bottom ? 5 : 8;
      const std::size_t last = r == top ? 2 : r == bottom ? 4 : 3;
      for (int c = first_column; c <= last_column; ++c) {
        const std::size_t which = c == left ? first : c == right ? last : middle;
        if (which == 8 && !fills) continue;  // the inside keeps what it showed
        std::uint8_t* const at = cell(cells, r, c);
        at[0] = part[which];
        at[1] = attribute;
      }
    }
  }
  screen.row = top + 1;
  screen.column = left + 1;
  push_cursor(context);
}

void dispbegin(Run& run, Args&) { ++context_of(run).screen().display_depth; }
void dispend(Run& run, Args&) {
  int& depth = context_of(run).screen().display_depth;
  if (depth > 0) --depth;
}
void dispcount(Run& run, Args& args) {
  args.set_result(Item::integer(context_of(run).screen().display_depth));
}

// SAVESCREEN([nTop], [nLeft], [nBottom], [nRight]): the region's cells,
// row by row, two bytes each (character, attribute); "" when none of it
// is on the screen.
void savescreen(Run& run, Args& args) {
  Context& context = context_of(run);
  const Region region = Region::of(args);
  if (region.empty()) {
    args.set_result(run.make_string(""));
    return;
  }
  run.charge_work(region.cells());
  std::string& bytes = context.screen().item_text;
  const auto row_bytes = static_cast<std::size_t>(region.columns()) * platform::bytes_per_cell;
  bytes.resize(row_bytes * static_cast<std::size_t>(region.rows()));
  std::uint8_t* const cells = page(context);
  for (int r = 0; r < region.rows(); ++r) {
    std::memcpy(bytes.data() + static_cast<std::size_t>(r) * row_bytes,
                cell(cells, region.top + r, region.left), row_bytes);
  }
  args.set_result(run.make_string(bytes));
}

// RESTSCREEN([nTop], [nLeft], [nBottom], [nRight], cScreen): such a string
// back, laid out by the region's width; it stops where the string ends.
void restscreen(Run& run, Args& args) {
  Context& context = context_of(run);
  const Region region = Region::of(args);
  if (region.empty() || !args[4].is_string()) return;
  run.charge_work(region.cells());
  std::string_view bytes = args[4].text();
  const auto row_bytes = static_cast<std::size_t>(region.columns()) * platform::bytes_per_cell;
  std::uint8_t* const cells = page(context);
  for (int r = region.top; r <= region.bottom && !bytes.empty(); ++r) {
    // Whole cells only: an odd last byte is left out.
    const std::size_t take = std::min(row_bytes, bytes.size() & ~std::size_t{1});
    std::memcpy(cell(cells, r, region.left), bytes.data(), take);
    bytes.remove_prefix(std::min(row_bytes, bytes.size()));
  }
}

// SAVE SCREEN and RESTORE SCREEN: the whole page, in one buffer the run
// keeps; a restore before any save changes nothing.
void xsavescreen(Run& run, Args&) {
  Context& context = context_of(run);
  run.charge_work(platform::page_bytes / platform::bytes_per_cell);
  const std::uint8_t* const cells = page(context);
  context.screen().saved_screen.assign(reinterpret_cast<const char*>(cells), platform::page_bytes);
}
void xrestscreen(Run& run, Args&) {
  Context& context = context_of(run);
  const std::string& saved = context.screen().saved_screen;
  if (saved.size() != platform::page_bytes) return;
  run.charge_work(platform::page_bytes / platform::bytes_per_cell);
  std::memcpy(page(context), saved.data(), platform::page_bytes);
}

constexpr std::array table{
    vm::NativeEntry{"SCROLL", scroll},
    vm::NativeEntry{"DISPBOX", dispbox},
    vm::NativeEntry{"DISPBEGIN", dispbegin},
    vm::NativeEntry{"DISPEND", dispend},
    vm::NativeEntry{"DISPCOUNT", dispcount},
    vm::NativeEntry{"SAVESCREEN", savescreen},
    vm::NativeEntry{"RESTSCREEN", restscreen},
    vm::NativeEntry{"__XSAVESCREEN", xsavescreen},
    vm::NativeEntry{"__XRESTSCREEN", xrestscreen},
};

}  // namespace

std::span<const vm::NativeEntry> drawing_functions() { return table; }

}  // namespace textvid::crt
