// CreateFileA and friends over POSIX descriptors. A handle is the descriptor plus one, so that
// no valid handle is null and INVALID_HANDLE_VALUE (-1) never decodes to a descriptor.
#include "file_descriptors.h"

#include <windows.h>

#include "call_trace_seam.h"
#include "long_io.h"
#include "share_modes.h"

#include <winport/test_seam.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace winport {

int DescriptorOf(HANDLE handle) {
  intptr_t value = reinterpret_cast<intptr_t>(handle);
  return value > 0 && value <= INT32_MAX ? static_cast<int>(value - 1) : -1;
}

HANDLE HandleOfDescriptor(int fd) {
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd) + 1);
}

DWORD ErrorOf(int error) {
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EISDIR: case EROFS: return ERROR_ACCESS_DENIED;
    case EWOULDBLOCK: return ERROR_SHARING_VIOLATION;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOSPC: case EDQUOT: case EFBIG: return ERROR_DISK_FULL;  // EFBIG: the file size limit
    case EIO: return ERROR_IO_DEVICE;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return ERROR_INVALID_HANDLE;
    default: return ERROR_INVALID_PARAMETER;
  }
}

namespace {

thread_local DWORD lastError = ERROR_SUCCESS;

std::map<int, std::string>& TracedNames() {
  static std::map<int, std::string> names;
  return names;
}

// Nothing is built unless a test traces the file calls: the programs make these calls for
// every frame.
void NoteFileCall(const char* call, int fd) {
  if (!IsTracingFiles()) return;
  auto name = TracedNames().find(fd);
  TraceFileCall(std::string(call) + " " + (name != TracedNames().end() ? name->second : "?"));
}

void NoteFileCall(const char* call, int fd, DWORD bytes) {
  if (!IsTracingFiles()) return;
  auto name = TracedNames().find(fd);
  TraceFileCall(std::string(call) + " " + (name != TracedNames().end() ? name->second : "?") +
                " " + std::to_string(bytes));
}

void RememberName(int fd, const char* path) {
  if (!IsTracingFiles()) return;
  TracedNames()[fd] = BaseName(path);
}

// Every status the file calls ask the system for, for the tests that count them.
uint64_t statusQueries = 0;

int StatusOf(int fd, struct stat& status) {
  ++statusQueries;
  return fstat(fd, &status);
}

// What the open's own fstat found, kept per descriptor for the calls that ask about the file
// before the handle is first read or closed: a run checks a frame's size and time right after
// opening it, and the answer then is the file as it was opened, which a second fstat would only
// repeat. Only handles that cannot write keep one, so no write through the handle (or through
// its descriptor, as the AVI writer writes) can make it stale; any read ends it, so an answer
// after the handle's first I/O is always the system's own. A fixed table, neither locked nor
// allocated, so that CloseHandle stays safe in a signal handler; one thread, as in our
// programs. A descriptor past it asks the system each time.
struct KeptStatus {
  volatile std::sig_atomic_t kept = 0;
  struct stat status;
};

const int keptDescriptors = 256;
KeptStatus keptStatuses[keptDescriptors];

void KeepOpenStatus(int fd, const struct stat& status) {
  if (fd < 0 || fd >= keptDescriptors) return;
  keptStatuses[fd].status = status;
  keptStatuses[fd].kept = 1;
}

void ForgetOpenStatus(int fd) {
  if (fd >= 0 && fd < keptDescriptors) keptStatuses[fd].kept = 0;
}

// The kept status while there is one, else the system's.
int CurrentStatusOf(int fd, struct stat& status) {
  if (fd >= 0 && fd < keptDescriptors && keptStatuses[fd].kept) {
    status = keptStatuses[fd].status;
    return 0;
  }
  return StatusOf(fd, status);
}

// An open that failed: the descriptor it made, if any, closed, and the error kept for
// GetLastError.
HANDLE CloseAndFail(int fd, int error) {
  if (fd >= 0) close(fd);
  lastError = ErrorOf(error);
  return INVALID_HANDLE_VALUE;
}

int OpenFlags(DWORD access, DWORD disposition) {
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;  // O_NONBLOCK: a FIFO must not hang the open
  if (access == 0) return flags | O_PATH;       // attributes only, as Windows allows
  bool reads = access & GENERIC_READ, writes = access & GENERIC_WRITE;
  flags |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
  switch (disposition) {
    case CREATE_ALWAYS: return flags | O_CREAT;
    case CREATE_NEW: return flags | O_CREAT | O_EXCL;  // O_EXCL follows no link, as Windows
    default: return flags;
  }
}

// A file made with a template takes the template's permission bits, the umask still applying,
// as Windows gives it the template's attributes: a file written to replace an output is then
// never readable wider than that output. Only a create asks, and only of a given template.
mode_t CreationMode(DWORD disposition, HANDLE templateFile) {
  bool creates = disposition == CREATE_NEW || disposition == CREATE_ALWAYS;
  struct stat status;
  if (!creates || templateFile == nullptr ||
      CurrentStatusOf(DescriptorOf(templateFile), status) != 0 || !S_ISREG(status.st_mode)) {
    return 0666;
  }
  return status.st_mode & 0777;
}

// Windows opens files, not folders or pipes; character devices (NUL, CON) it does open.
bool IsOpenableKind(const struct stat& status) {
  return S_ISREG(status.st_mode) || S_ISCHR(status.st_mode);
}

// The open asked for O_NONBLOCK so that a FIFO cannot hang it. A regular file ignores the flag
// (its reads and writes block only briefly for the disk), so it keeps it and costs no fcntl. A
// device read for its bytes (a terminal, a mouse) stays non-blocking: a read that would wait
// returns short and fails, so no frame of any kind holds a run. A device written to blocks.
bool SetBlocking(int fd, bool regular, DWORD access) {
  bool readsDevice = !regular && (access & GENERIC_WRITE) == 0;
  if (regular || readsDevice) return true;
  int status = fcntl(fd, F_GETFL);
  return status >= 0 && fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0;
}

}  // namespace

const char* BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

std::string FolderOf(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash == nullptr ? "." : slash == path ? "/" : std::string(path, slash);
}

// 100-nanosecond ticks since 1601, the epoch of Windows file times.
FILETIME FileTimeOf(const struct timespec& time) {
  const int64_t secondsTo1970 = 11644473600;
  uint64_t ticks = static_cast<uint64_t>(time.tv_sec + secondsTo1970) * 10000000u +
                   static_cast<uint64_t>(time.tv_nsec) / 100u;
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace winport

using namespace winport;

HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES,
                          DWORD disposition, DWORD, HANDLE templateFile) {
  if (name == nullptr || name[0] == '\0') return CloseAndFail(-1, ENOENT);
  int fd = open(name, OpenFlags(access, disposition), CreationMode(disposition, templateFile));
  if (fd < 0) return CloseAndFail(-1, errno);
  struct stat status;
  if (StatusOf(fd, status) != 0 || !IsOpenableKind(status)) return CloseAndFail(fd, EACCES);
  if (access != 0) {
    // The share modes come before truncation, so a create that loses to a holder empties
    // nothing. Devices (NUL) take none: their lock would hold them against every process on
    // the machine.
    bool regular = S_ISREG(status.st_mode);
    int refused = regular ? HoldShareModes(fd, access, shareMode) : 0;
    if (refused != 0) return CloseAndFail(fd, refused);
    if (disposition == CREATE_ALWAYS && regular && ftruncate(fd, 0) != 0) {
      return CloseAndFail(fd, errno);
    }
    if (!SetBlocking(fd, regular, access)) return CloseAndFail(fd, errno);
    RememberName(fd, name);
    NoteFileCall("CreateFileA", fd);
  }
  // A descriptor number is reused once closed: what a closed one kept never reaches this one.
  bool writes = (access & GENERIC_WRITE) != 0;
  if (writes) ForgetOpenStatus(fd);
  else KeepOpenStatus(fd, status);
  lastError = ERROR_SUCCESS;
  return HandleOfDescriptor(fd);
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED) {
  int fd = DescriptorOf(file);
  NoteFileCall("ReadFile", fd, count);
  ForgetOpenStatus(fd);
  DWORD total = 0;
  BOOL result = TRUE;
  while (total < count) {
    CallLongIoHook();
    ssize_t got = read(fd, static_cast<char*>(buffer) + total, count - total);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      lastError = ErrorOf(errno);
      result = FALSE;
      break;
    }
    if (got == 0) break;  // end of file: success with a shorter count, as on Windows
    total += static_cast<DWORD>(got);
  }
  if (done != nullptr) *done = total;
  return result;
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED) {
  int fd = DescriptorOf(file);
  NoteFileCall("WriteFile", fd, count);
  ForgetOpenStatus(fd);
  DWORD total = 0;
  BOOL result = TRUE;
  while (total < count) {
    CallLongIoHook();
    ssize_t put = write(fd, static_cast<const char*>(buffer) + total, count - total);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      lastError = ErrorOf(put < 0 ? errno : EIO);
      result = FALSE;
      break;
    }
    total += static_cast<DWORD>(put);
  }
  if (done != nullptr) *done = total;
  return result;
}

// What the file's writes left in the page cache reaches the disk, or the disk's failure is
// reported. A device or a pipe keeps no file data to write back (fsync refuses it with
// EINVAL): NUL written as an output flushes as on Windows.
BOOL WINAPI FlushFileBuffers(HANDLE file) {
  int fd = DescriptorOf(file);
  NoteFileCall("FlushFileBuffers", fd);
  ForgetOpenStatus(fd);
  while (fsync(fd) != 0) {
    if (errno == EINTR) continue;
    if (errno == EINVAL) break;
    lastError = ErrorOf(errno);
    return FALSE;
  }
  lastError = ERROR_SUCCESS;
  return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE file) {
  int fd = DescriptorOf(file);
  if (fd < 0) {
    lastError = ERROR_INVALID_HANDLE;
    return FALSE;
  }
  NoteFileCall("CloseHandle", fd);
  if (IsTracingFiles()) TracedNames().erase(fd);  // the map is touched only while tracing
  ForgetOpenStatus(fd);
  close(fd);  // the descriptor is gone even when close reports EINTR
  return TRUE;
}

DWORD WINAPI GetFileSize(HANDLE file, LPDWORD sizeHigh) {
  struct stat status;
  if (CurrentStatusOf(DescriptorOf(file), status) != 0) {
    lastError = ErrorOf(errno);
    return INVALID_FILE_SIZE;
  }
  uint64_t size = static_cast<uint64_t>(status.st_size);
  if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(size >> 32);
  lastError = ERROR_SUCCESS;  // a low part of 0xFFFFFFFF is then no failure
  return static_cast<DWORD>(size);
}

BOOL WINAPI GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION info) {
  struct stat status;
  if (CurrentStatusOf(DescriptorOf(file), status) != 0) {
    lastError = ErrorOf(errno);
    return FALSE;
  }
  std::memset(info, 0, sizeof *info);
  uint64_t device = static_cast<uint64_t>(status.st_dev);
  uint64_t inode = static_cast<uint64_t>(status.st_ino);
  uint64_t size = static_cast<uint64_t>(status.st_size);
  info->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
  info->ftLastWriteTime = FileTimeOf(status.st_mtim);
  info->dwVolumeSerialNumber = static_cast<DWORD>(device ^ (device >> 32));
  info->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  info->nFileSizeLow = static_cast<DWORD>(size);
  info->nNumberOfLinks = static_cast<DWORD>(status.st_nlink);
  info->nFileIndexHigh = static_cast<DWORD>(inode >> 32);
  info->nFileIndexLow = static_cast<DWORD>(inode);
  return TRUE;
}

DWORD WINAPI GetFileType(HANDLE file) {
  struct stat status;
  if (CurrentStatusOf(DescriptorOf(file), status) != 0) {
    lastError = ErrorOf(errno);
    return FILE_TYPE_UNKNOWN;
  }
  lastError = ERROR_SUCCESS;
  if (S_ISREG(status.st_mode)) return FILE_TYPE_DISK;
  if (S_ISCHR(status.st_mode)) return FILE_TYPE_CHAR;
  return S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode) ? FILE_TYPE_PIPE : FILE_TYPE_UNKNOWN;
}

// A test seam (winport/test_seam.h): the programs never call it.
uint64_t winport::FileStatusQueries() { return statusQueries; }

DWORD WINAPI GetLastError(void) { return lastError; }

void WINAPI SetLastError(DWORD error) { lastError = error; }
