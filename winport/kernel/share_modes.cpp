// Windows' sharing, as far as advisory locks and leases can carry it. An open that shares with
// its own kind (a reader sharing read, a writer sharing write) holds the file with a shared
// lock, so that its like can join it; every other open holds it alone. Readers that share read
// then never exclude each other, and exclude every writer that does not share write.
//
// A lock binds only those who take one. A reader that does not share write also takes a read
// lease, which the kernel holds against every process: an open for writing that exists refuses
// the lease, and one made while it is held waits until the reader closes (at most the kernel's
// lease-break time, /proc/sys/fs/lease-break-time, after which it goes ahead), or is refused
// at once when it asked not to wait, as winport's own opens do.
#include "share_modes.h"

#include <winport/test_seam.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>

namespace winport {
namespace {

std::atomic<bool> leasesRefused{false};

int LockOf(DWORD access, DWORD shareMode) {
  bool writes = (access & GENERIC_WRITE) != 0;
  DWORD ownKind = writes ? FILE_SHARE_WRITE : FILE_SHARE_READ;
  return (shareMode & ownKind) != 0 ? LOCK_SH : LOCK_EX;
}

void OnLeaseBreak(int) {}

// A writer's open sends the lease holder SIGIO, whose default ends the process. The reader
// keeps its lease until it closes, so the signal has nothing to do. A handler rather than
// SIG_IGN, which programs this one starts would inherit. A disposition the program chose
// stays.
void KeepLeaseBreaksHarmless() {
  static const bool installed = [] {
    struct sigaction current {};
    if (sigaction(SIGIO, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
        (current.sa_flags & SA_SIGINFO) != 0) {
      return false;
    }
    struct sigaction harmless {};
    harmless.sa_handler = OnLeaseBreak;
    harmless.sa_flags = SA_RESTART;
    sigemptyset(&harmless.sa_mask);
    return sigaction(SIGIO, &harmless, nullptr) == 0;
  }();
  (void)installed;
}

// Where the kernel grants no lease (another user's file without CAP_LEASE, a file system
// without leases) the reader goes on unleased; only a writer that has the file open refuses it.
int TakeReadLease(int fd) {
  if (leasesRefused.load(std::memory_order_relaxed)) return 0;
  KeepLeaseBreaksHarmless();
  if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0) return 0;
  return errno == EAGAIN || errno == EWOULDBLOCK ? EWOULDBLOCK : 0;
}

}  // namespace

int HoldShareModes(int fd, DWORD access, DWORD shareMode) {
  while (flock(fd, LockOf(access, shareMode) | LOCK_NB) != 0) {
    if (errno != EINTR) return errno;
  }
  bool refusesWriters = (access & GENERIC_WRITE) == 0 && (shareMode & FILE_SHARE_WRITE) == 0;
  return refusesWriters ? TakeReadLease(fd) : 0;
}

// A test seam (winport/test_seam.h): the programs never call it.
void SetLeasesRefused(bool refused) { leasesRefused.store(refused, std::memory_order_relaxed); }

}  // namespace winport
