# cmake -DINPUT=file -DOUTPUT=file.cpp -P embed.cmake
# Writes a C++ source defining textvid::command::demo_script() as the bytes
# of INPUT.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}; do not edit.
#include \"demo_script.hpp\"

namespace textvid::command {
namespace {
constexpr char bytes[] = {${bytes}};
}  // namespace

std::string_view demo_script() { return std::string_view(bytes, sizeof bytes); }

}  // namespace textvid::command
")
