// The runtime's start-up: the standard descriptors made safe, the argument vector for
// __argc/__argv, then WinMain, whose result ends the process.
#include <windows.h>
#include <stdlib.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A process started with descriptor 0, 1 or 2 closed would hand that number to the first file
// it opens, and the headless message boxes would then be written into that file.
void OpenClosedStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  OpenClosedStandardDescriptors();
  // A box written to a standard error that nobody reads is simply not seen, as on Windows; the
  // write fails with EPIPE instead of ending the run.
  std::signal(SIGPIPE, SIG_IGN);
  // A write past the file size limit (ulimit -f) then fails as a write, as on a full disk, and
  // the run reports it and removes what it wrote, instead of being killed with its output
  // half written.
  std::signal(SIGXFSZ, SIG_IGN);
  __argc = argc;
  __argv = argv;
  static char emptyCommandLine[] = "";
  return WinMain(nullptr, nullptr, emptyCommandLine, 10 /* SW_SHOWDEFAULT */);
}
