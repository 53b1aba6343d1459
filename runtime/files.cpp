// FILE, FOPEN, FCREATE, FREAD, FREADSTR, FWRITE, FSEEK, FCLOSE, FERASE,
// FRENAME, FERROR, MEMOREAD, MEMOWRIT: the script's own files, by names
// relative to the current directory. Each sets FERROR() to 0 or the DOS
// error it met; failures give Clipper's results (-1, 0, .F., ""), never a
// runtime error. A file is never written through a symbolic link, and
// MEMOWRIT replaces a file only once complete (runtime/host_files.hpp).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include "arguments.hpp"
#include "directory_match.hpp"
#include "runtime/functions.hpp"

namespace textvid::runtime {
namespace {

using vm::Args;
using vm::Item;
using vm::Run;

// FOPEN's modes: the access in the low bits; the sharing bits (16, 32,
// 48, 64) have no meaning on the host and are not checked.
constexpr std::int64_t read_only = 0, write_only = 1, read_write = 2;

// Records the outcome of a file function for FERROR().
void record(Run& run, int host_errno) { context_of(run).set_file_error(dos_error_of(host_errno)); }

std::string text_of(const Item& item) { return std::string(item.text()); }

// A name not found is DOS's path not found (3) when its folder is missing
// too, file not found (2) otherwise.
int name_errno(const std::string& name, int host_errno) {
  if (host_errno != ENOENT) return host_errno;
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos || slash == 0) return host_errno;
  struct stat status {};
  return ::stat(name.substr(0, slash).c_str(), &status) == 0 ? host_errno : ENOTDIR;
}

// A handle argument's descriptor; -1 (and FERROR invalid handle) for one
// not open or not a number.
int descriptor_of(Run& run, const Item& handle) {
  const int descriptor =
      handle.is_number() ? context_of(run).files().descriptor(handle.number()) : -1;
  if (descriptor < 0) record(run, EBADF);
  return descriptor;
}

// Opens `name` and gives it a handle; -1 on failure. Writing access never
// follows a symbolic link.
Item open_handle(Run& run, const std::string& name, int flags) {
  if ((flags & O_ACCMODE) != O_RDONLY) flags |= O_NOFOLLOW;
  if (context_of(run).files().open_count() == FileTable::max_open_files) {
    record(run, EMFILE);
    return count_item(-1);
  }
  const int descriptor = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    record(run, name_errno(name, errno));
    return count_item(-1);
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
    ::close(descriptor);
    record(run, EACCES);
    return count_item(-1);
  }
  record(run, 0);
  return count_item(context_of(run).files().add(descriptor));
}

// FOPEN(cFile [, nMode]): a handle, or -1.
void script_fopen(Run& run, Args& args) {
  if (!args[0].is_string() || !nil_or_number(args, 1)) {
    record(run, ENOENT);
    args.set_result(count_item(-1));
    return;
  }
  const std::int64_t mode = args[1].is_number() ? whole(args[1]) & 3 : read_only;
  const int access = mode == write_only ? O_WRONLY : mode == read_write ? O_RDWR : O_RDONLY;
  args.set_result(open_handle(run, text_of(args[0]), access));
}

// FCREATE(cFile [, nAttribute]): the file made empty (or created) and
// opened for reading and writing; a handle, or -1. Attribute 1 (read
// only) leaves the file read-only once made.
void script_fcreate(Run& run, Args& args) {
  if (!args[0].is_string() || !nil_or_number(args, 1)) {
    record(run, ENOENT);
    args.set_result(count_item(-1));
    return;
  }
  const bool read_only_file = args[1].is_number() && (whole(args[1]) & 1) != 0;
  Item handle = open_handle(run, text_of(args[0]), O_RDWR | O_CREAT | O_TRUNC);
  if (read_only_file && handle.number() >= 0) {
    ::fchmod(context_of(run).files().descriptor(handle.number()), 0444);
  }
  args.set_result(std::move(handle));
}

// FCLOSE(nHandle): .T. once closed.
void script_fclose(Run& run, Args& args) {
  int error = EBADF;
  const bool closed = args[0].is_number() && context_of(run).files().close(args[0].number(), error);
  record(run, closed ? 0 : error);
  args.set_result(Item::logical(closed));
}

// Reads up to `wanted` bytes into `into`; the count read, or -1.
std::int64_t read_into(int descriptor, char* into, std::size_t wanted) {
  std::size_t got = 0;
  while (got < wanted) {
    const ssize_t n = ::read(descriptor, into + got, wanted - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(got);
}

// FREAD(nHandle, @cBuffer, nBytes): reads into the buffer variable, at
// most its length; the count read.
void script_fread(Run& run, Args& args) {
  args.set_result(count_item(0));
  const int descriptor = descriptor_of(run, args[0]);
  if (descriptor < 0) return;
  if (!args[1].is_string() || !args[2].is_number()) {
    record(run, EINVAL);
    return;
  }
  const std::span<char> buffer = args.text_bytes(1);
  const std::int64_t wanted = std::clamp<std::int64_t>(whole(args[2]), 0, buffer.size());
  const std::int64_t got = read_into(descriptor, buffer.data(), static_cast<std::size_t>(wanted));
  record(run, got < 0 ? errno : 0);
  args.set_result(count_item(std::max<std::int64_t>(got, 0)));
}

// FREADSTR(nHandle, nBytes): up to nBytes (at most a string's length),
// ending before the first CHR(0).
void script_freadstr(Run& run, Args& args) {
  args.set_result(text_item(run, ""));
  const int descriptor = descriptor_of(run, args[0]);
  if (descriptor < 0) return;
  if (!args[1].is_number()) {
    record(run, EINVAL);
    return;
  }
  const std::int64_t wanted = std::clamp<std::int64_t>(whole(args[1]), 0, vm::max_string_length);
  std::string bytes(static_cast<std::size_t>(wanted), '\0');
  const std::int64_t got = read_into(descriptor, bytes.data(), bytes.size());
  record(run, got < 0 ? errno : 0);
  bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
  if (const std::size_t nul = bytes.find('\0'); nul != std::string::npos) {
    // The file stays past the bytes read; only the text stops there.
    bytes.resize(nul);
  }
  args.set_result(text_item(run, bytes));
}

// FWRITE(nHandle, cBuffer [, nBytes]): the count written.
void script_fwrite(Run& run, Args& args) {
  args.set_result(count_item(0));
  const int descriptor = descriptor_of(run, args[0]);
  if (descriptor < 0) return;
  if (!args[1].is_string() || !nil_or_number(args, 2)) {
    record(run, EINVAL);
    return;
  }
  std::string_view bytes = args[1].text();
  if (args[2].is_number()) {
    bytes = bytes.substr(
        0, static_cast<std::size_t>(std::clamp<std::int64_t>(whole(args[2]), 0, bytes.size())));
  }
  std::size_t written = 0;
  int error = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(descriptor, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A handle opened for reading only: DOS's access denied.
      error = n == 0 ? ENOSPC : errno == EBADF ? EACCES : errno;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  record(run, error);
  args.set_result(count_item(static_cast<std::int64_t>(written)));
}

// FSEEK(nHandle, nOffset [, nOrigin]): the new position from the file's
// start; origin 0 the start, 1 the current position, 2 the end. A
// position before the start leaves it where it was.
void script_fseek(Run& run, Args& args) {
  args.set_result(count_item(0));
  const int descriptor = descriptor_of(run, args[0]);
  if (descriptor < 0) return;
  if (!args[1].is_number() || !nil_or_number(args, 2)) {
    record(run, EINVAL);
    return;
  }
  const std::int64_t origin = args[2].is_number() ? whole(args[2]) : 0;
  const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
  const off_t at = ::lseek(descriptor, static_cast<off_t>(whole(args[1])), whence);
  if (at < 0) {
    record(run, errno);
    args.set_result(count_item(::lseek(descriptor, 0, SEEK_CUR)));
    return;
  }
  record(run, 0);
  args.set_result(count_item(at));
}

// FERASE(cFile): 0, or -1. A symbolic link is removed itself.
void script_ferase(Run& run, Args& args) {
  if (!args[0].is_string()) {
    record(run, ENOENT);
    args.set_result(count_item(-1));
    return;
  }
  const std::string name = text_of(args[0]);
  const bool erased = ::unlink(name.c_str()) == 0;
  record(run, erased ? 0 : name_errno(name, errno));
  args.set_result(count_item(erased ? 0 : -1));
}

// FRENAME(cOld, cNew): 0, or -1. As DOS, a name already taken is access
// denied, never replaced.
void script_frename(Run& run, Args& args) {
  if (!args[0].is_string() || !args[1].is_string()) {
    record(run, ENOENT);
    args.set_result(count_item(-1));
    return;
  }
  const std::string from = text_of(args[0]), to = text_of(args[1]);
  struct stat status {};
  int error = 0;
  if (::lstat(to.c_str(), &status) == 0) error = EACCES;
  else if (::rename(from.c_str(), to.c_str()) != 0) error = name_errno(from, errno);
  record(run, error);
  args.set_result(count_item(error == 0 ? 0 : -1));
}

// FERROR(): the last file function's DOS error.
void script_ferror(Run& run, Args& args) {
  args.set_result(count_item(static_cast<int>(context_of(run).file_error())));
}

// FILE(cName): whether a file of that name, or matching its * and ?,
// exists (folders are not files).
void script_file(Run& /*run*/, Args& args) {
  bool found = false;
  if (args[0].is_string()) {
    const std::string name = text_of(args[0]);
    if (has_wildcard(name)) {
      found = !match_directory(name, false, 1).entries.empty();
    } else {
      struct stat status {};
      found = ::stat(name.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
    }
  }
  args.set_result(Item::logical(found));
}

// MEMOREAD(cFile): the file's bytes, at most a string's length (a longer
// file gives its first 65535); "" when it cannot be read.
void script_memoread(Run& run, Args& args) {
  args.set_result(text_item(run, ""));
  if (!args[0].is_string()) return;
  const std::string name = text_of(args[0]);
  const int descriptor = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    record(run, name_errno(name, errno));
    return;
  }
  struct stat status {};
  std::string bytes;
  std::int64_t got = -1;
  if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
    bytes.resize(
        static_cast<std::size_t>(std::min<std::int64_t>(status.st_size, vm::max_string_length)));
    got = read_into(descriptor, bytes.data(), bytes.size());
  } else {
    errno = EACCES;  // a folder, a device or a pipe: no end to wait for
  }
  record(run, got < 0 ? errno : 0);
  ::close(descriptor);
  if (got < 0) return;
  bytes.resize(static_cast<std::size_t>(got));
  Item text = text_item(run, bytes);
  text.mark_memo();
  args.set_result(std::move(text));
}

// MEMOWRIT(cFile, cString): .T. once the file holds the string, replaced
// whole; never through a symbolic link.
void script_memowrit(Run& run, Args& args) {
  if (!args[0].is_string() || !args[1].is_string()) {
    record(run, ENOENT);
    args.set_result(Item::logical(false));
    return;
  }
  const int error = replace_whole_file(text_of(args[0]), args[1].text());
  record(run, error);
  args.set_result(Item::logical(error == 0));
}

constexpr vm::NativeEntry functions[] = {
    {"FILE", script_file},         {"FOPEN", script_fopen},       {"FCREATE", script_fcreate},
    {"FREAD", script_fread},       {"FREADSTR", script_freadstr}, {"FWRITE", script_fwrite},
    {"FSEEK", script_fseek},       {"FCLOSE", script_fclose},     {"FERASE", script_ferase},
    {"FRENAME", script_frename},   {"FERROR", script_ferror},     {"MEMOREAD", script_memoread},
    {"MEMOWRIT", script_memowrit},
};

}  // namespace

std::span<const vm::NativeEntry> file_functions() { return functions; }

}  // namespace textvid::runtime
