#include "whole_file.hpp"

#include <cstdio>
#include <filesystem>

#include "output_file.hpp"
#include "script_file.hpp"

namespace textvid::command {

void replace_file(const std::string& path, const std::string& bytes) {
  OutputFile file(path, stdout, "standard output");
  file.write(bytes);
  file.commit();
}

std::optional<std::string> read_bounded(const std::string& path, std::size_t limit) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return std::nullopt;
  return read_script(path, limit).bytes;
}

}  // namespace textvid::command
