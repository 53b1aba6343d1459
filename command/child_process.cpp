#include "child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace textvid::command {
namespace {

using Clock = std::chrono::steady_clock;

std::string this_executable() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0)
    throw std::runtime_error(std::string("cannot find this executable: ") + std::strerror(errno));
  return std::string(path, static_cast<std::size_t>(length));
}

int open_output(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
  return fd;
}

struct Running {
  pid_t pid;
  std::size_t index;
  Clock::time_point started;
  bool killed = false;
};

pid_t start(const std::string& executable, const ChildRun& run) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(executable.c_str()));
  for (const std::string& argument : run.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const int out = open_output(run.stdout_path);
  const int err = open_output(run.stderr_path);
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const pid_t pid = ::fork();
  if (pid == 0) {  // only async-signal-safe calls from here on
    if (::chdir(run.folder.c_str()) != 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
        ::dup2(err, 2) < 0)
      _exit(127);
    ::execv(argv[0], argv.data());
    _exit(127);
  }
  ::close(out);
  ::close(err);
  if (in >= 0) ::close(in);
  if (pid < 0) throw std::runtime_error(std::string("cannot start a run: ") + std::strerror(errno));
  return pid;
}

}  // namespace

void run_children(const std::vector<ChildRun>& runs, int jobs, std::chrono::seconds limit,
                  const std::function<void(std::size_t, const ChildEnd&)>& ended) {
  const std::string executable = this_executable();
  std::vector<Running> running;
  std::size_t next = 0;
  while (next < runs.size() || !running.empty()) {
    while (next < runs.size() && static_cast<int>(running.size()) < jobs) {
      running.push_back({start(executable, runs[next]), next, Clock::now()});
      ++next;
    }
    int raw = 0;
    const pid_t pid = ::waitpid(-1, &raw, WNOHANG);
    if (pid <= 0) {
      for (Running& child : running) {
        if (!child.killed && Clock::now() - child.started > limit) {
          ::kill(child.pid, SIGKILL);
          child.killed = true;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    for (auto child = running.begin(); child != running.end(); ++child) {
      if (child->pid != pid) continue;
      ChildEnd end;
      end.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
      end.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
      end.timed_out = child->killed;
      end.took = Clock::now() - child->started;
      const std::size_t index = child->index;
      running.erase(child);
      ended(index, end);
      break;
    }
  }
}

}  // namespace textvid::command
