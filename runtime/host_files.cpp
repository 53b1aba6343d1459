#include "runtime/host_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>

namespace textvid::runtime {

DosError dos_error_of(int host_errno) {
  switch (host_errno) {
    case 0: return DosError::none;
    case ENOENT: return DosError::file_not_found;
    case ENOTDIR: return DosError::path_not_found;
    case EMFILE:
    case ENFILE: return DosError::too_many_open_files;
    case EBADF: return DosError::invalid_handle;
    case ENOMEM: return DosError::out_of_memory;
    case ENOSPC:
    case EDQUOT: return DosError::disk_full;
    case EEXIST: return DosError::file_exists;
    default: return DosError::access_denied;  // EACCES, EPERM, EROFS, EISDIR, ELOOP, ...
  }
}

FileTable::FileTable() { descriptors_.fill(-1); }

FileTable::~FileTable() {
  for (int descriptor : descriptors_) {
    if (descriptor >= 0) ::close(descriptor);
  }
}

int FileTable::add(int descriptor) {
  for (std::size_t slot = 0; slot < descriptors_.size(); ++slot) {
    if (descriptors_[slot] < 0) {
      descriptors_[slot] = descriptor;
      return first_handle + static_cast<int>(slot);
    }
  }
  ::close(descriptor);
  return -1;
}

int FileTable::descriptor(double handle) const {
  if (!(handle >= first_handle && handle < first_handle + double(max_open_files))) return -1;
  if (handle != std::floor(handle)) return -1;
  return descriptors_[static_cast<std::size_t>(handle) - first_handle];
}

bool FileTable::close(double handle, int& error) {
  const int open = descriptor(handle);
  if (open < 0) {
    error = EBADF;
    return false;
  }
  descriptors_[static_cast<std::size_t>(handle) - first_handle] = -1;
  // The descriptor is released whatever close says (POSIX leaves it so).
  if (::close(open) != 0) {
    error = errno;
    return false;
  }
  return true;
}

std::size_t FileTable::open_count() const {
  std::size_t count = 0;
  for (int descriptor : descriptors_) count += descriptor >= 0 ? 1 : 0;
  return count;
}

namespace {

// Writes all of `bytes`; false with errno on failure.
bool write_all(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

int replace_whole_file(const std::string& path, std::string_view bytes) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0) {
    if (S_ISLNK(status.st_mode)) return ELOOP;
    if (!S_ISREG(status.st_mode)) return EINVAL;
  } else if (errno != ENOENT) {
    return errno;
  }
  const std::filesystem::path target(path);
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::random_device random;
  std::string temporary;
  int descriptor = -1;
  // O_EXCL: a name another process made (a link among them) is never opened.
  for (int attempt = 0; attempt < 16 && descriptor < 0; ++attempt) {
    temporary =
        (folder / ("." + target.filename().string() + "." + std::to_string(random()) + ".tmp"))
            .string();
    descriptor =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0 && errno != EEXIST) return errno;
  }
  if (descriptor < 0) return EEXIST;
  int error = 0;
  if (!write_all(descriptor, bytes)) error = errno != 0 ? errno : EIO;
  if (::close(descriptor) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temporary.c_str());
  return error;
}

}  // namespace textvid::runtime
