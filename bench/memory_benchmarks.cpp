// The memory limit: the same cells written with plain stores, copies and
// fills, and nothing else.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "benchmarks.hpp"
#include "cases.hpp"
#include "plain_cells.hpp"

namespace textvid::bench {
namespace {

using Cell = PlainCell;

constexpr Cell cell(char character, std::uint8_t colour) { return plain_cell(character, colour); }

// Plain memory shaped as the screen, 80 cells a row, as tall as the
// sweep's tallest strip.
std::vector<Cell> plain_screen() {
  return std::vector<Cell>(std::size_t{sweep_max_rows} * screen_columns, cell(' ', 0x07));
}

// Registers `operation(screen, buffer)` on a fresh plain screen and a
// buffer of `cells` cells.
template <class Operation>
void add(const std::string& name, int cells, Operation operation) {
  benchmark::RegisterBenchmark(name.c_str(), [cells, operation](benchmark::State& state) {
    std::vector<Cell> screen = plain_screen();
    std::vector<Cell> buffer(static_cast<std::size_t>(cells), cell(' ', 0x07));
    for (auto _ : state) {
      operation(screen.data(), buffer.data());
      benchmark::DoNotOptimize(screen.data());
      benchmark::DoNotOptimize(buffer.data());
      benchmark::ClobberMemory();
    }
    state.counters["cells"] = cells;
  });
}

// Recolours `columns` cells a row on `rows` rows, text untouched.
void recolour(Cell* screen, int rows, int columns) {
  for (int row = 0; row < rows; ++row) {
    Cell* line = screen + row * screen_columns;
    for (int column = 0; column < columns; ++column) {
      line[column] = static_cast<Cell>((line[column] & 0x00FF) | attribute << 8);
    }
  }
}

// Copies `columns` cells a row on `rows` rows into a packed buffer.
void save_rows(const Cell* screen, Cell* buffer, int rows, int columns) {
  const std::size_t row_bytes = sizeof(Cell) * static_cast<std::size_t>(columns);
  for (int row = 0; row < rows; ++row) {
    std::memcpy(buffer + row * columns, screen + row * screen_columns, row_bytes);
  }
}

// The shape group's rows as a careful hand writes them for one width,
// known when compiled: 16-byte pieces of 8 cells from the row's start, the
// last one ending at the row's end (overlapping the one before), no call
// per row. Rows that abut on both sides are one copy.
typedef std::uint64_t Piece __attribute__((vector_size(16)));
constexpr int piece_cells = sizeof(Piece) / sizeof(Cell);

template <int Columns, class Step>
void for_each_piece(Step step) {
  static_assert(Columns >= piece_cells);
  for (int at = 0; at + piece_cells < Columns; at += piece_cells) step(at);
  step(Columns - piece_cells);
}

Piece load(const Cell* at) {
  Piece piece;
  std::memcpy(&piece, at, sizeof piece);
  return piece;
}

void store(Cell* at, Piece piece) { std::memcpy(at, &piece, sizeof piece); }

Piece replicated(Cell cell) {
  const std::uint64_t four = 0x0001000100010001ull * cell;
  return Piece{four, four};
}

template <int Columns>
void save_shape(const Cell* screen, Cell* buffer, int rows) {
  if constexpr (Columns == screen_columns) {
    std::memcpy(buffer, screen, sizeof(Cell) * Columns * static_cast<std::size_t>(rows));
  } else {
    for (int row = 0; row < rows; ++row) {
      const Cell* from = screen + row * screen_columns;
      Cell* to = buffer + row * Columns;
      for_each_piece<Columns>([=](int at) { store(to + at, load(from + at)); });
    }
  }
}

template <int Columns>
void recolour_shape(Cell* screen, int rows) {
  const Piece keep = replicated(0x00FF);
  const Piece set = replicated(cell('\0', attribute));
  for (int row = 0; row < rows; ++row) {
    Cell* line = screen + row * screen_columns;
    // The last piece is read before the pieces it overlaps are written.
    const Piece last = load(line + Columns - piece_cells);
    for (int at = 0; at + piece_cells < Columns; at += piece_cells) {
      store(line + at, (load(line + at) & keep) | set);
    }
    store(line + Columns - piece_cells, (last & keep) | set);
  }
}

template <int Columns>
void fill_shape(Cell* screen, int rows) {
  const Piece filled = replicated(cell('#', attribute));
  for (int row = 0; row < rows; ++row) {
    Cell* line = screen + row * screen_columns;
    for_each_piece<Columns>([=](int at) { store(line + at, filled); });
  }
}

template <std::size_t... Index>
void add_shapes(const std::string& memory, std::index_sequence<Index...>) {
  (
      [&] {
        constexpr Shape shape = shapes[Index];
        constexpr int rows = shape.rows, columns = shape.columns;
        add(shape_name("SAVESCR", shape, memory), screen_cells,
            [](Cell* screen, Cell* buffer) { save_shape<columns>(screen, buffer, rows); });
        add(shape_name("BOX_ATTR", shape, memory), screen_cells,
            [](Cell* screen, Cell*) { recolour_shape<columns>(screen, rows); });
        add(shape_name("BOX with fill", shape, memory), screen_cells,
            [](Cell* screen, Cell*) { fill_shape<columns>(screen, rows); });
      }(),
      ...);
}

}  // namespace

void register_memory_benchmarks() {
  const std::string memory(memory_implementation);
  const std::string text = sample_text(text_cells);
  const std::string formatted = sample_text(formatted_chars);

  add(cases::show.name(memory), text_cells,
      [text](Cell* screen, Cell*) { write_plain_text(screen, text, text_cells, attribute); });
  add(cases::showformat.name(memory), text_cells, [formatted](Cell* screen, Cell*) {
    write_plain_text(screen, formatted, text_cells, attribute);
  });
  add(cases::box_fill.name(memory), screen_cells,
      [](Cell* screen, Cell*) { std::fill_n(screen, screen_cells, cell('#', attribute)); });
  add(cases::box_frame.name(memory), frame_cells, [](Cell* screen, Cell*) {
    std::fill_n(screen, screen_columns, cell('-', attribute));
    for (int row = 1; row < screen_rows - 1; ++row) {
      screen[row * screen_columns] = cell('|', attribute);
      screen[row * screen_columns + screen_columns - 1] = cell('|', attribute);
    }
    std::fill_n(screen + (screen_rows - 1) * screen_columns, screen_columns, cell('-', attribute));
  });
  // The whole screen is one contiguous block: one run recolours it, one
  // copy moves it.
  add(cases::box_attr.name(memory), screen_cells,
      [](Cell* screen, Cell*) { recolour(screen, 1, screen_cells); });
  add(cases::savescr.name(memory), screen_cells,
      [](Cell* screen, Cell* buffer) { std::memcpy(buffer, screen, sizeof(Cell) * screen_cells); });
  add(cases::restscr.name(memory), screen_cells,
      [](Cell* screen, Cell* buffer) { std::memcpy(screen, buffer, sizeof(Cell) * screen_cells); });
  add(cases::facescroll.name(memory), screen_cells, [](Cell* screen, Cell*) {
    const int kept = screen_cells - screen_columns;
    std::memmove(screen, screen + screen_columns, sizeof(Cell) * kept);
    std::fill_n(screen + kept, screen_columns, cell(' ', attribute));
  });

  add_shapes(memory, std::make_index_sequence<shapes.size()>{});

  for (const int cells : sweep_cells) {
    const int rows = cells / sweep_columns;
    add(sweep_name("SAVESCR", cells, memory), cells,
        [rows](Cell* screen, Cell* buffer) { save_rows(screen, buffer, rows, sweep_columns); });
    add(sweep_name("BOX_ATTR", cells, memory), cells,
        [rows](Cell* screen, Cell*) { recolour(screen, rows, sweep_columns); });
    add(sweep_name("SHOWFORMAT", cells, memory), cells,
        [text = sample_text(cells / 2), cells](Cell* screen, Cell*) {
          write_plain_text(screen, text, cells, attribute);
        });
  }
}

}  // namespace textvid::bench
