#include "script_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "file_error.hpp"

namespace textvid::command {
namespace {

constexpr std::size_t chunk_bytes = 64 * 1024;

// Closes a descriptor the reader opened on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~Descriptor() {
    if (owned_) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
  bool owned_;
};

}  // namespace

ScriptFile read_script(const std::string& path, std::uint64_t max_bytes) {
  const bool standard_input = path == "-";
  const std::string name = standard_input ? "standard input" : path;
  const Descriptor in(standard_input ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC),
                      !standard_input);
  if (in.get() < 0) throw file_error("read", name, errno);
  struct stat status {};
  if (::fstat(in.get(), &status) != 0) throw file_error("read", name, errno);
  if (S_ISDIR(status.st_mode)) throw file_error("read", name, EISDIR);

  ScriptFile script;
  if (S_ISREG(status.st_mode)) script.id = FileId{status.st_dev, status.st_ino};
  // One byte past the limit tells a file of exactly max_bytes from a longer one.
  while (script.bytes.size() <= max_bytes) {
    const std::size_t used = script.bytes.size();
    const std::size_t room =
        static_cast<std::size_t>(std::min<std::uint64_t>(chunk_bytes, max_bytes + 1 - used));
    script.bytes.resize(used + room);
    const ssize_t got = ::read(in.get(), script.bytes.data() + used, room);
    if (got < 0 && errno == EINTR) {
      script.bytes.resize(used);
      continue;
    }
    if (got < 0) throw file_error("read", name, errno);
    script.bytes.resize(used + static_cast<std::size_t>(got));
    if (got == 0) return script;
  }
  throw FileError(name + " is longer than " + std::to_string(max_bytes) +
                  " bytes, the limit --max-script-size sets");
}

std::optional<FileId> file_id(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return FileId{status.st_dev, status.st_ino};
}

}  // namespace textvid::command
