#include "support/process.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <future>
#include <iterator>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool IsDisplayVariable(const char* entry) {
  for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="}) {
    if (std::strncmp(entry, name, std::strlen(name)) == 0) return true;
  }
  return false;
}

using Clock = std::chrono::steady_clock;

int MillisecondsUntil(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads both pipes to their ends together, so that neither can fill up and stall the child;
// false when the deadline came first. A tick, when given, runs about every millisecond.
bool Drain(int& outFd, int& errFd, ProcessResult& result, Clock::time_point deadline,
           const std::function<void()>& tick) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  int* owners[2] = {&outFd, &errFd};
  std::string* sinks[2] = {&result.standardOutput, &result.standardError};
  int open = (outFd >= 0) + (errFd >= 0);
  while (open > 0) {
    int left = MillisecondsUntil(deadline);
    int ready = poll(fds, 2, tick ? std::min(left, 1) : left);
    if (tick) tick();
    if (ready == 0 && MillisecondsUntil(deadline) == 0) return false;
    if (ready <= 0) continue;
    for (int at = 0; at < 2; ++at) {
      if (fds[at].fd < 0 || fds[at].revents == 0) continue;
      char buffer[4096];
      ssize_t got = read(fds[at].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[at]->append(buffer, static_cast<size_t>(got));
      } else {
        close(fds[at].fd);
        fds[at].fd = *owners[at] = -1;
        --open;
      }
    }
  }
  return true;
}

// Waits for the child until the deadline, then kills it.
int WaitFor(pid_t child, Clock::time_point deadline, bool& timedOut, int& signal) {
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (MillisecondsUntil(deadline) == 0) {
      timedOut = true;
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    usleep(2000);
  }
  signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Both ends of a pipe or terminal, closed on every way out of the run.
struct Ends {
  int fd[2] = {-1, -1};
  Ends() = default;
  Ends(const Ends&) = delete;
  Ends& operator=(const Ends&) = delete;
  ~Ends() {
    for (int end : fd) {
      if (end >= 0) close(end);
    }
  }
  void Close(int which) {
    if (fd[which] >= 0) close(fd[which]);
    fd[which] = -1;
  }
};

// A pseudo-terminal as a pipe would be: ends[0] the side the test reads, ends[1] the child's.
// Raw, so that the terminal turns no line feed into a carriage return and line feed; columns
// wide when given, else of no known size.
bool OpenRawTerminal(int ends[2], int columns) {
  int reader = -1, child = -1;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = static_cast<unsigned short>(columns);
  if (openpty(&reader, &child, nullptr, nullptr, columns > 0 ? &size : nullptr) != 0) {
    return false;
  }
  termios mode{};
  tcgetattr(child, &mode);
  cfmakeraw(&mode);
  tcsetattr(child, TCSANOW, &mode);
  fcntl(reader, F_SETFD, FD_CLOEXEC);
  fcntl(child, F_SETFD, FD_CLOEXEC);
  ends[0] = reader;
  ends[1] = child;
  return true;
}

}  // namespace

std::string ProgramPath(const std::string& program) {
  return program.find('/') != std::string::npos ? program : std::string(BIN_DIR) + "/" + program;
}

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& folder, const std::vector<std::string>& environment,
                         const ProcessOptions& options) {
  std::string path = ProgramPath(program);
  std::vector<std::string> argv = {path};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  bool stopsFirst = options.heldMilliseconds > 0 || !options.limits.empty();
  if (stopsFirst) {
    // Stopped by its own shell before the program runs at all, then the same process (its start
    // time included) becomes the program: a stop sent from here could come after the run.
    argv.insert(argv.begin(), {"/bin/sh", "-c", "kill -STOP $$ && exec \"$0\" \"$@\""});
    path = "/bin/sh";
  }
  std::vector<char*> argPointers;
  for (std::string& argument : argv) argPointers.push_back(argument.data());
  argPointers.push_back(nullptr);
  std::vector<std::string> env(environment);
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!IsDisplayVariable(*entry)) env.push_back(*entry);
  }
  std::vector<char*> envPointers;
  for (std::string& entry : env) envPointers.push_back(entry.data());
  envPointers.push_back(nullptr);

  Ends out, err;
  ProcessResult result;
  if (pipe2(out.fd, O_CLOEXEC) != 0) return result;
  if (options.terminalStandardError ? !OpenRawTerminal(err.fd, options.terminalColumns)
                                    : pipe2(err.fd, O_CLOEXEC) != 0) {
    return result;
  }
  if (options.unreadStandardError) err.Close(0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out.fd[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.fd[1], STDERR_FILENO);
  for (int fd : options.closedDescriptors) posix_spawn_file_actions_addclose(&actions, fd);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // The child starts with these signals at their default, whatever the test runner does with
  // them: a runner started in the background of a shell ignores SIGINT.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t child = -1;
  int spawned = posix_spawn(&child, path.c_str(), &actions, &attributes, argPointers.data(),
                            envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  out.Close(1);
  err.Close(1);
  if (spawned == 0 && stopsFirst) {
    int status = 0;
    if (waitpid(child, &status, WUNTRACED) == child && WIFSTOPPED(status)) {
      for (const auto& [resource, value] : options.limits) {
        rlimit limit{value, value};
        prlimit(child, static_cast<__rlimit_resource>(resource), &limit, nullptr);
      }
      usleep(static_cast<useconds_t>(options.heldMilliseconds) * 1000);
      kill(child, SIGCONT);
    }
  }
  Clock::time_point deadline = Clock::now() + std::chrono::seconds(options.timeoutSeconds);
  std::function<void()> tick;
  if (options.killWhen && spawned == 0) {
    tick = [&]() {
      if (result.killed || !options.killWhen()) return;
      kill(child, options.killSignal);
      result.killed = true;
    };
  }
  bool drained = Drain(out.fd[0], err.fd[0], result, deadline, tick);
  if (spawned != 0) return result;
  if (!drained) kill(child, SIGKILL);
  result.exitStatus = WaitFor(child, deadline, result.timedOut, result.signal);
  if (!drained) result.timedOut = true, result.exitStatus = -1;
  return result;
}

pid_t ForkRunning(const std::function<int()>& body) {
  pid_t child = fork();
  if (child == 0) _exit(body());  // _exit: the test's own exit handlers stay the parent's
  return child;
}

int WaitForChild(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

pid_t EndedProcessNumber() {
  pid_t child = ForkRunning([] { return 0; });
  WaitForChild(child);
  return child;
}

FrameRewriter::FrameRewriter(const std::string& folder, const std::string& frame)
    : folder(folder), frame(frame) {}

FrameRewriter::~FrameRewriter() { Finish(); }

namespace {

// /proc/locks shows a lease that a writer's open is breaking, by the file's inode.
bool LeaseIsBreaking(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return false;
  std::ifstream locks("/proc/locks");
  std::string line;
  std::string inode = ":" + std::to_string(status.st_ino) + " ";
  while (std::getline(locks, line)) {
    if (line.find("LEASE") != std::string::npos && line.find("BREAKING") != std::string::npos &&
        line.find(inode) != std::string::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

void FrameRewriter::Start(bool leased) {
  if (runs > 0) return;  // once, at the first of the frame's reads
  runs = 1;
  std::string command = "printf TORN | dd of=" + frame + " bs=1 seek=60 conv=notrunc status=none";
  std::string where = folder;
  auto run = [command, where] { return RunProgram("/bin/sh", {"-c", command}, where); };
  if (!leased) {
    ProcessResult result = run();
    runs = result.exitStatus == 0 ? 1 : 2;
    return;
  }
  writer = std::async(std::launch::async, run);
  Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
  while (!(sawLeaseBreak = LeaseIsBreaking(folder + "/" + frame)) && Clock::now() < deadline) {
    usleep(1000);
  }
}

bool FrameRewriter::Finish() {
  bool leased = writer.valid();
  if (leased) runs = writer.get().exitStatus == 0 ? 1 : 2;
  if (runs != 1 || (leased && !sawLeaseBreak)) return false;
  std::ifstream file(folder + "/" + frame, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return bytes.size() >= 64 && bytes.compare(60, 4, "TORN") == 0;
}
