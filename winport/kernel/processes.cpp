// The calls that ask about processes: this one's id, and whether another one has ended. A
// process handle is a pidfd, so that it names that one process for as long as it is open even
// when its id is taken again, and CloseHandle releases it as any descriptor.
#include "file_descriptors.h"

#include <windows.h>

#include <cerrno>
#include <ctime>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

DWORD WINAPI GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }

namespace {

// Whether the process exists, where the kernel gives no pidfds (before 5.3, or a sandbox that
// filters the call): there, but with no handle to give, it answers as one not to be asked.
int ErrorWithoutPidfds(DWORD id) {
  return kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM ? EACCES : ESRCH;
}

}  // namespace

HANDLE WINAPI OpenProcess(DWORD, BOOL, DWORD id) {
  if (id == 0 || id > static_cast<DWORD>(INT32_MAX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  long fd = syscall(SYS_pidfd_open, static_cast<pid_t>(id), 0);
  if (fd < 0) {
    int error = errno == ENOSYS ? ErrorWithoutPidfds(id) : errno;
    // Only "no such process" says it is gone; any other refusal (no descriptor left) leaves
    // the process unknown.
    bool descriptors = error == EMFILE || error == ENFILE;
    SetLastError(error == ESRCH  ? ERROR_INVALID_PARAMETER
                 : descriptors   ? ERROR_TOO_MANY_OPEN_FILES
                                 : ERROR_ACCESS_DENIED);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return winport::HandleOfDescriptor(static_cast<int>(fd));
}

// A pidfd is readable once its process has ended, a zombie not yet reaped included. The code
// an ended process left is its parent's to read; 0 stands for it here.
BOOL WINAPI GetExitCodeProcess(HANDLE process, LPDWORD code) {
  struct pollfd ended {winport::DescriptorOf(process), POLLIN, 0};
  int ready;
  do {
    ready = poll(&ended, 1, 0);
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) {
    SetLastError(winport::ErrorOf(errno));
    return FALSE;
  }
  *code = ready > 0 ? 0 : STILL_ACTIVE;
  return TRUE;
}

void WINAPI Sleep(DWORD milliseconds) {
  struct timespec left {static_cast<time_t>(milliseconds / 1000),
                        static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}
