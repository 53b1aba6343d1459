// The benchmark families, registered explicitly by main in this order,
// which is the order of the table's rows and columns.
#pragma once

#include "curses_screen.hpp"
#include "emulated_pc.hpp"

namespace textvid::bench {

void register_module_benchmarks(const EmulatedPc& pc);
void register_memory_benchmarks();
void register_ncurses_benchmarks(const CursesScreen& screen);
void register_direct_call_benchmarks();
void register_call_floor_benchmarks();
// These run Clipper programs, whose screen functions act on the machine the
// module was last started on: the EmulatedPc's, made before them.
void register_call_path_benchmarks();
void register_script_benchmarks();
void register_crt_benchmarks();

}  // namespace textvid::bench
