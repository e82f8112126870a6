// Windows' sharing, as far as advisory locks can carry it. An open that shares with its own
// kind (a reader sharing read, a writer sharing write) holds the file with a shared lock, so
// that its like can join it; every other open holds it alone. Readers that share read then
// never exclude each other, and exclude every writer that does not share write.
#include "share_modes.h"

#include <cerrno>
#include <sys/file.h>

namespace winport {
namespace {

int LockOf(DWORD access, DWORD shareMode) {
  bool writes = (access & GENERIC_WRITE) != 0;
  DWORD ownKind = writes ? FILE_SHARE_WRITE : FILE_SHARE_READ;
  return (shareMode & ownKind) != 0 ? LOCK_SH : LOCK_EX;
}

}  // namespace

int HoldShareModes(int fd, DWORD access, DWORD shareMode) {
  while (flock(fd, LockOf(access, shareMode) | LOCK_NB) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace winport
