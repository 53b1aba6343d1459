#include "output_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "file_error.hpp"
#include "temporary_files.hpp"

namespace textvid::command {
namespace {

// The permissions a new file gets: the existing file's, else those the
// umask leaves of rw-rw-rw-.
mode_t permissions_for(const struct stat* existing) {
  if (existing != nullptr) return existing->st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

OutputFile::OutputFile(const std::string& path, std::FILE* standard, const std::string& name,
                       Placement placement)
    : path_(path == "-" ? name : path), target_(path) {
  if (path == "-") {
    file_ = standard;
    return;
  }
  struct stat existing {};
  const bool exists =
      (placement == Placement::plain_file_only ? ::lstat(path.c_str(), &existing)
                                               : ::stat(path.c_str(), &existing)) == 0;
  if (exists && placement == Placement::plain_file_only && !S_ISREG(existing.st_mode)) {
    throw FileError("cannot write " + path_ + ": " +
                    (S_ISLNK(existing.st_mode)
                         ? "it is a symbolic link, which textvid test does not replace"
                         : "it is not a regular file"));
  }
  owned_ = true;
  if (exists && !S_ISREG(existing.st_mode)) {
    if (S_ISDIR(existing.st_mode)) fail(EISDIR);
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) fail(errno);
    return;
  }
  // A rename would replace a file its owner made read-only.
  if (exists && ::access(path.c_str(), W_OK) != 0) fail(errno);
  std::error_code ignored;
  if (exists && placement == Placement::anywhere)
    target_ = std::filesystem::canonical(path, ignored).string();
  if (target_.empty()) target_ = path;
  const std::filesystem::path target(target_);
  temporary_ = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = make_temporary(temporary_, remembered_);
  if (fd < 0) {
    temporary_.clear();
    fail(errno);
  }
  file_ = ::fchmod(fd, permissions_for(exists ? &existing : nullptr)) == 0 ? ::fdopen(fd, "wb")
                                                                           : nullptr;
  if (file_ == nullptr) {
    const int error = errno;
    ::close(fd);
    ::unlink(temporary_.c_str());
    forget_temporary(remembered_);
    fail(error);
  }
}

OutputFile::~OutputFile() {
  if (owned_ && file_ != nullptr) std::fclose(file_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  forget_temporary(remembered_);
}

void OutputFile::write(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail(errno);
}

void OutputFile::commit() {
  if (std::fflush(file_) != 0) fail(errno);
  if (owned_) {
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0) fail(errno);
  }
  if (!temporary_.empty()) {
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
    temporary_.clear();
    forget_temporary(remembered_);
    remembered_ = -1;
  }
}

void OutputFile::fail(int error) const { throw file_error("write", path_, error); }

void finish_standard_output() {
  if (std::fflush(stdout) != 0) throw file_error("write", "standard output", errno);
  if (std::ferror(stdout)) throw FileError("cannot write standard output: an earlier write failed");
}

}  // namespace textvid::command
