/*
 * Helpers that run the built textvid binary through sh, with a file as its standard input, and
 * collect its exit status and captured output; plus whole-file reading and writing. run_textvid
 * writes the input into a fresh temporary folder, builds one quoted shell command with
 * redirections, runs it with std::system, reads the files back and then removes the folder.
 */
#include "run_textvid.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace textvid::testing {

std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  // Each single quote becomes '\'' (close the quoted run, add an escaped quote, reopen), so it's
  // becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

CommandResult run_textvid(const std::vector<std::string>& arguments, const std::string& input,
                          const std::string& working_folder, const std::string& output_file) {
  namespace fs = std::filesystem;
  static int runs = 0;
  // The process id and a per-process counter keep the folders of successive calls, and of test
  // processes running side by side, apart.
  const fs::path folder =
      fs::temp_directory_path() /
      ("textvid-test-" + std::to_string(::getpid()) + "-" + std::to_string(runs++));
  fs::create_directories(folder);
  const std::string in = (folder / "in").string();
  const std::string out = (folder / "out").string();
  const std::string err = (folder / "err").string();
  write_file(in, input);

  std::string command = working_folder.empty() ? "" : "cd " + shell_quoted(working_folder) + " && ";
  command += shell_quoted(TEXTVID_BINARY);
  for (const std::string& argument : arguments) command += " " + shell_quoted(argument);
  command += " <" + shell_quoted(in) + " >" +
             shell_quoted(output_file.empty() ? out : output_file) + " 2>" + shell_quoted(err);
  const int raw = std::system(command.c_str());

  CommandResult result;
  // A command ended by a signal has no exit code, so its status is -1.
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = read_file(out);
  result.err = read_file(err);
  fs::remove_all(folder);
  return result;
}

}  // namespace textvid::testing
