# Where a short store loop happens to fall moves its time by up to half:
# one that straddles a 64-byte boundary ran at about two thirds the speed
# here (BOX_ATTR's 2,000 cells: 232 ns against 165 ns, the same
# instructions). So the module's loops, and the benchmark baselines' they
# are measured against, start on one.
#
# g++ aligns only loops whose blocks run at least a hundredth as often as
# the function's hottest block; a function that picks one of many row
# loops (a rectangle's piece counts) left each of them unaligned, and
# 200 rows of a 10-wide box took 400 ns where the same loop aligned takes
# 300. The threshold is lowered until every loop counts.
function(textvid_align_hot_loops target)
  target_compile_options(${target} PRIVATE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-falign-loops=64>
    $<$<CXX_COMPILER_ID:GNU>:--param=align-threshold=10000>)
endfunction()
