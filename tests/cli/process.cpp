#include "process.h"

#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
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

// Reads both pipes to their ends together, so that neither can fill up and stall the child.
void Drain(int outFd, int errFd, ProcessResult& result) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&result.standardOutput, &result.standardError};
  int open = 2;
  while (open > 0 && poll(fds, 2, -1) > 0) {
    for (int at = 0; at < 2; ++at) {
      if (fds[at].fd < 0 || fds[at].revents == 0) continue;
      char buffer[4096];
      ssize_t got = read(fds[at].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[at]->append(buffer, static_cast<size_t>(got));
      } else {
        close(fds[at].fd);
        fds[at].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

std::string ProgramPath(const std::string& program) {
  return program.find('/') != std::string::npos ? program : std::string(BIN_DIR) + "/" + program;
}

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& folder, const std::vector<std::string>& environment) {
  std::string path = ProgramPath(program);
  std::vector<std::string> argv = {path};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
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

  int out[2], err[2];
  ProcessResult result;
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t child = -1;
  int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, argPointers.data(),
                            envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  Drain(out[0], err[0], result);
  int status = 0;
  if (spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    result.exitStatus = WEXITSTATUS(status);
  }
  return result;
}
