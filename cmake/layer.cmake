# textvid_layer(<name> SOURCES <file>... [INCLUDE <dir>...])
#
# A layer: the static library textvid_<name>, known as textvid::<name>,
# whose public headers lie in the INCLUDE folders (include/ beside the
# calling CMakeLists.txt by default) under a folder of the layer's own
# name, so they are included as "folder/file.hpp". Its private headers stay
# beside its sources, out of every other target's reach.
#
# Each layer also gets a link check: every object of the layer linked whole
# into a small program with just the libraries the layer links, so a call
# into a layer it does not link fails the build, even through a declaration
# written by hand.
function(textvid_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "SOURCES;INCLUDE")
  if(NOT layer_INCLUDE)
    set(layer_INCLUDE ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  add_library(textvid_${name} ${layer_SOURCES})
  add_library(textvid::${name} ALIAS textvid_${name})
  # The installed tree has them elsewhere (cmake/install.cmake).
  list(TRANSFORM layer_INCLUDE PREPEND "$<BUILD_INTERFACE:")
  list(TRANSFORM layer_INCLUDE APPEND ">")
  target_include_directories(textvid_${name} PUBLIC ${layer_INCLUDE})

  add_executable(textvid_${name}_link_check ${PROJECT_SOURCE_DIR}/cmake/link_check_main.cpp)
  target_link_libraries(textvid_${name}_link_check
                        PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,textvid_${name}>")
endfunction()
