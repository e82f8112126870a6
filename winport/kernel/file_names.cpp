// The calls on file names rather than open files: deleting, moving, replacing, and the name an
// open file has on disk.
#include "file_descriptors.h"

#include <windows.h>

#include "call_trace_seam.h"
#include "console_control.h"
#include "file_attributes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A call that failed with the system's error: kept for GetLastError, and FALSE.
BOOL FailWithErrno(int error) {
  SetLastError(winport::ErrorOf(error));
  return FALSE;
}

BOOL Succeed() {
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// "MoveFileExA .strip.bmp.part1 strip.bmp" in the file trace, as the call is made. Nothing is
// built unless a test reads the trace, which keeps DeleteFileA safe in a signal handler.
void NoteNameCall(const char* call, const char* first, const char* second = nullptr) {
  if (!winport::IsTracingFiles()) return;
  std::string entry = std::string(call) + " " + winport::BaseName(first);
  if (second != nullptr) entry += std::string(" ") + winport::BaseName(second);
  winport::TraceFileCall(entry);
}

BOOL Unlink(const char* name) { return unlink(name) == 0 ? Succeed() : FailWithErrno(errno); }

// Windows deletes no file that an open holds. Taking the lock every CreateFileA holds a file
// with, shared or alone, tells whether one does; the name goes while the lock keeps others
// out. A file this process may not read takes no such lock from it, so it goes as before.
BOOL UnlinkUnlessHeld(const char* name) {
  int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno == EACCES ? Unlink(name) : FailWithErrno(errno);
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    int refused = errno;
    close(fd);
    return FailWithErrno(refused);
  }
  BOOL deleted = Unlink(name);
  close(fd);
  return deleted;
}

// The folder's record of a name given by rename reaches the disk. A folder this process may
// not open it cannot sync, which fails nothing; a disk that fails the sync fails the call,
// though the name is already in place, for it may not outlive a crash.
BOOL SyncFolderOf(const char* path) {
  int fd = open(winport::FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Succeed();
  int synced;
  do {
    synced = fsync(fd) == 0 ? 0 : errno;
  } while (synced == EINTR);
  close(fd);
  return synced == 0 || synced == EINVAL ? Succeed() : FailWithErrno(synced);
}

bool IsEmpty(const char* name) { return name == nullptr || name[0] == '\0'; }

}  // namespace

// Async-signal-safe, for a console control routine that removes a half-written file: system
// calls alone, nothing allocated unless the file trace is on.
BOOL WINAPI DeleteFileA(LPCSTR name) {
  if (name == nullptr || name[0] == '\0') return FailWithErrno(ENOENT);
  struct stat status;
  if (lstat(name, &status) != 0) return FailWithErrno(errno);  // a sweep's common case: no trace
  NoteNameCall("DeleteFileA", name);
  if (S_ISDIR(status.st_mode)) return FailWithErrno(EISDIR);
  // A process ending on a console event deletes the files its routines name even while its
  // own opens hold them (Windows would ask them to share delete): the routines remove the
  // temporary file a library of the run still writes, which no other process holds.
  bool held = S_ISREG(status.st_mode) && !winport::IsInConsoleRoutine();
  return held ? UnlinkUnlessHeld(name) : Unlink(name);
}

// rename(2) is the one step that replaces a name: no reader ever finds the name missing or
// half written. A link at the new name is replaced itself, as Windows replaces one. The moved
// file keeps what it has; ReplaceFileA is the call that gives it the replaced file's.
BOOL WINAPI MoveFileExA(LPCSTR existing, LPCSTR newName, DWORD flags) {
  if (IsEmpty(existing) || IsEmpty(newName)) return FailWithErrno(ENOENT);
  NoteNameCall("MoveFileExA", existing, newName);
  struct stat status;
  bool replaces = lstat(newName, &status) == 0;
  if (replaces && (flags & MOVEFILE_REPLACE_EXISTING) == 0) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (replaces && S_ISDIR(status.st_mode)) return FailWithErrno(EISDIR);
  if (rename(existing, newName) != 0) return FailWithErrno(errno);
  return (flags & MOVEFILE_WRITE_THROUGH) != 0 ? SyncFolderOf(newName) : Succeed();
}

// Without a backup, as the programs replace their outputs: the replacement takes the replaced
// file's owner, permissions and extended attributes, then its name, in one rename. As rename
// does, only that name gets the new file: other hard links of the replaced file keep the old.
BOOL WINAPI ReplaceFileA(LPCSTR replaced, LPCSTR replacement, LPCSTR backup, DWORD flags,
                         LPVOID, LPVOID) {
  if (backup != nullptr || IsEmpty(replaced) || IsEmpty(replacement)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  NoteNameCall("ReplaceFileA", replacement, replaced);
  struct stat status, moved;
  if (lstat(replaced, &status) != 0 || lstat(replacement, &moved) != 0) return FailWithErrno(errno);
  if (!S_ISREG(status.st_mode) || !S_ISREG(moved.st_mode)) return FailWithErrno(EACCES);
  bool ignoreFailures = (flags & REPLACEFILE_IGNORE_MERGE_ERRORS) != 0;
  // The attributes go through a descriptor of the replacement, opened without following a link
  // (for writing as the run wrote it, else for reading), and it must still be the file it was.
  const int how = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = open(replacement, O_WRONLY | how);
  if (fd < 0 && errno == EACCES) fd = open(replacement, O_RDONLY | how);
  if (fd < 0) return FailWithErrno(errno);
  struct stat opened;
  bool same = fstat(fd, &opened) == 0 && opened.st_dev == moved.st_dev &&
              opened.st_ino == moved.st_ino;
  bool carried = same && winport::CarryAttributes(replaced, status, fd, ignoreFailures);
  close(fd);
  if (!carried || rename(replacement, replaced) != 0) {
    SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
    return FALSE;
  }
  return SyncFolderOf(replaced);
}

// The kernel keeps the path each descriptor was opened by, links resolved.
DWORD WINAPI GetFinalPathNameByHandleA(HANDLE file, LPSTR path, DWORD size, DWORD) {
  int fd = winport::DescriptorOf(file);
  if (fd < 0) return FailWithErrno(EBADF);
  char link[32];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  std::string target(4096, '\0');
  ssize_t length = readlink(link, &target[0], target.size());
  if (length <= 0 || static_cast<size_t>(length) >= target.size() || target[0] != '/') {
    return FailWithErrno(length < 0 ? errno : ENOENT);  // not a file of the tree: a socket, a pipe
  }
  if (static_cast<DWORD>(length) >= size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return static_cast<DWORD>(length) + 1;
  }
  std::memcpy(path, target.data(), static_cast<size_t>(length));
  path[length] = '\0';
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(length);
}

// Linux keeps no such attributes: a leading dot is what hides a file there, and the programs'
// temporary files have one. The call answers as for a file that exists.
BOOL WINAPI SetFileAttributesA(LPCSTR name, DWORD) {
  if (name == nullptr || name[0] == '\0') return FailWithErrno(ENOENT);
  struct stat status;
  if (lstat(name, &status) != 0) return FailWithErrno(errno);
  NoteNameCall("SetFileAttributesA", name);
  return Succeed();
}

// Asked of the name itself: a symbolic link answers as a link, whether or not what it names
// exists, as Windows answers for its own links.
DWORD WINAPI GetFileAttributesA(LPCSTR name) {
  struct stat status;
  if (name == nullptr || name[0] == '\0' || lstat(name, &status) != 0) {
    FailWithErrno(name == nullptr || name[0] == '\0' ? ENOENT : errno);
    return INVALID_FILE_ATTRIBUTES;
  }
  SetLastError(ERROR_SUCCESS);
  if (S_ISLNK(status.st_mode)) return FILE_ATTRIBUTE_REPARSE_POINT;
  return S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}
