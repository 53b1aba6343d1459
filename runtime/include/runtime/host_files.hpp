// The host's files as a script reaches them: the handles it holds, the
// DOS error codes FERROR() gives, and a file replaced only once complete.
// The one place these rules live: the command's own output files
// (command/whole_file.*) replace files through replace_whole_file too.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace textvid::runtime {

// FERROR()'s codes: the DOS error a file function met, 0 for none.
enum class DosError : int {
  none = 0,
  file_not_found = 2,
  path_not_found = 3,
  too_many_open_files = 4,
  access_denied = 5,
  invalid_handle = 6,
  out_of_memory = 8,
  disk_full = 39,
  file_exists = 80,
};

// The DOS error nearest to a host errno.
DosError dos_error_of(int host_errno);

// The files a script holds open, by the handles FOPEN and FCREATE give:
// DOS's numbers, 5 upward (0 to 4 are its standard devices), at most
// max_open_files at once. Whatever is still open closes with the table,
// at the run's end.
class FileTable {
 public:
  static constexpr int first_handle = 5;
  static constexpr std::size_t max_open_files = 64;

  FileTable();
  ~FileTable();
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  // The handle given to an open descriptor, taken over; -1 when the table
  // is full (and the descriptor closed).
  int add(int descriptor);
  // The descriptor of `handle`; -1 for a handle not open.
  int descriptor(double handle) const;
  // Closes `handle`; false for a handle not open or a failed close
  // (`error` the errno then).
  bool close(double handle, int& error);
  std::size_t open_count() const;

 private:
  std::array<int, max_open_files> descriptors_;  // -1 where free
};

// Writes `bytes` to a new file in `path`'s folder, then renames it over
// `path`, so a reader sees the old file or the whole new one. Only a
// regular file or nothing may be at `path`: a symbolic link there is
// never followed, nor a device or pipe written. Returns 0, or the errno
// of what failed (ELOOP for a link, EINVAL for something not a file).
int replace_whole_file(const std::string& path, std::string_view bytes);

}  // namespace textvid::runtime
