#include "replaced_output.h"

#include <atomic>
#include <csignal>
#include <cstring>

namespace {

// The longest name of one file that the common file systems take (ext4, XFS, Btrfs and tmpfs
// in bytes; NTFS and FAT's long names in UTF-16 units, never more than the bytes).
const size_t maxFileNameBytes = 255;
// What a temporary name adds to the output's: the leading dot, ".part" and a process number
// of up to ten digits. An output name too long to take all of it is cut shorter in the
// temporary's name, never below this much of it, so that leftovers of one output still tell
// themselves from others'.
const size_t temporaryNameExtra = 1 + 5 + 10;
const size_t minKeptNameBytes = 16;

// A run whose own number names a file held by a live writer (a process of the same number on
// another machine writing into a shared folder) tries the numbers after it.
const DWORD temporaryNumberTries = 16;

// Windows refuses a move over a file that another program has open at that moment, another
// run among them while it checks the output or replaces it; such holds last a moment.
const int moveTries = 20;
const DWORD moveRetryMilliseconds = 5;

// The temporary file a console event or a signal must not leave behind. It is named only while
// the file exists under that name and this run alone writes it.
// The routine runs on another thread on Windows (the console's) and in a signal handler on
// Linux: the name is written before pending says so, and read only once pending says so.
char pendingName[outputPathBuffer];
std::atomic<bool> pending{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");

BOOL WINAPI DeletePending(DWORD) {
  if (pending.load(std::memory_order_acquire)) DeleteFileA(pendingName);
  return FALSE;  // the process then ends as the event or signal ends it
}

void WatchForEnd(const char* name) {
  static bool installed = false;
  if (!installed) installed = SetConsoleCtrlHandler(DeletePending, TRUE) != 0;
  pending.store(false, std::memory_order_release);
  std::strcpy(pendingName, name);
  pending.store(true, std::memory_order_release);
}

void StopWatching() { pending.store(false, std::memory_order_release); }

bool Copy(const char* from, char* to) {
  size_t length = std::strlen(from);
  if (length >= static_cast<size_t>(outputPathBuffer)) return false;
  std::memcpy(to, from, length + 1);
  return true;
}

// The name's last separator of either platform ends its folder: text put after a character
// that is no separator on this one keeps the file in the same folder.
const char* FilePart(const char* path) {
  const char* file = path;
  for (const char* at = path; *at != '\0'; ++at) {
    if (*at == '/' || *at == '\\' || *at == ':') file = at + 1;
  }
  return file;
}

// How much of the output's file name its temporary's name keeps: all of it, or as much as fits
// beside the suffix in the longest file name, and in a path of fewer than MAX_PATH characters
// where the output's is one (the platform's ANSI calls take no longer paths where long paths
// are off, as under Wine); cut before a UTF-8 character's continuation bytes.
size_t KeptNameBytes(const char* path, const char* file) {
  size_t length = std::strlen(file);
  size_t room = maxFileNameBytes - temporaryNameExtra;
  size_t folder = static_cast<size_t>(file - path);
  if (folder + length < MAX_PATH && folder + temporaryNameExtra < MAX_PATH - 1) {
    size_t pathRoom = MAX_PATH - 1 - folder - temporaryNameExtra;
    if (pathRoom < room) room = pathRoom;
  }
  if (room < minKeptNameBytes) room = minKeptNameBytes;
  if (length <= room) return length;
  size_t kept = room;
  while (kept > 0 && (static_cast<unsigned char>(file[kept]) & 0xC0) == 0x80) --kept;
  return kept;
}

// A hidden name beside the file path names: its folder, a dot, the first kept bytes of its
// name, then suffix. False when that does not fit a path buffer.
bool BuildBesideName(const char* path, size_t kept, const char* suffix, char* name) {
  const char* file = FilePart(path);
  size_t folder = static_cast<size_t>(file - path);
  if (folder + 1 + kept + std::strlen(suffix) >= static_cast<size_t>(outputPathBuffer)) {
    return false;
  }
  std::memcpy(name, path, folder);
  name[folder] = '.';
  std::memcpy(name + folder + 1, file, kept);
  std::strcpy(name + folder + 1 + kept, suffix);
  return true;
}

// ".strip.bmp.part1234" beside strip.bmp, 1234 the writing process's number: hidden where a
// leading dot hides, and named for the file it will become.
bool BuildTemporaryName(const char* path, DWORD number, char* name) {
  char suffix[16];
  wsprintfA(suffix, ".part%lu", static_cast<unsigned long>(number));
  return BuildBesideName(path, KeptNameBytes(path, FilePart(path)), suffix, name);
}

// The process number of a found name that is a temporary of the output file (a dot, the file's
// name or a cut of it, ".part" and a number without a leading zero, as BuildTemporaryName
// writes it); 0 for any other name, which is never deleted. A cut is taken whatever its length,
// so that runs that spelt the output's path otherwise, and so cut it otherwise, find each
// other's leftovers.
DWORD TemporaryNumberOf(const char* name, const char* file) {
  const char* end = name + std::strlen(name);
  const char* digits = end;
  while (digits > name && digits[-1] >= '0' && digits[-1] <= '9') --digits;
  if (digits == end || end - digits > 10 || *digits == '0') return 0;
  if (digits - name < 6 || std::strncmp(digits - 5, ".part", 5) != 0 || name[0] != '.') return 0;
  size_t kept = static_cast<size_t>(digits - 5 - (name + 1));
  size_t length = std::strlen(file);
  bool cut = kept < length && kept >= minKeptNameBytes;
  if ((kept != length && !cut) || std::strncmp(name + 1, file, kept) != 0) return 0;
  unsigned long long number = 0;
  for (const char* at = digits; at < end; ++at) number = number * 10 + (*at - '0');
  return number <= 0xFFFFFFFFull ? static_cast<DWORD>(number) : 0;
}

// A process that cannot be asked about (another user's on Windows, no descriptor left) counts
// as alive: its file stays rather than a live run's being lost.
bool ProcessIsAlive(DWORD number) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, number);
  if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  bool alive = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
  CloseHandle(process);
  return alive;
}

// Where links lead: replacing the link's own name would put a plain file in its place.
void ResolveName(HANDLE output, const char* outputName, char* target) {
  DWORD length = GetFinalPathNameByHandleA(output, target, outputPathBuffer,
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= static_cast<DWORD>(outputPathBuffer)) Copy(outputName, target);
}

// Opened as the output would be created, without emptying it, and shared with everyone, so
// that runs into the same output never refuse each other; only a program holding it alone
// refuses the run. Opened for reading too, so that the output is the model its replacement is
// created from; an output that may only be written is opened for writing alone and is no model.
HANDLE OpenOutput(const char* name, bool& isModel) {
  const DWORD everyone = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, everyone, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  isModel = file != INVALID_HANDLE_VALUE;
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
    file = CreateFileA(name, GENERIC_WRITE, everyone, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  return file;
}

// A name that is there but leads nowhere: a link to a file that does not exist. Writing
// beside it would replace the link with a plain file, and what it names would never be made.
bool IsDanglingLink(const char* name) {
  DWORD attributes = GetFileAttributesA(name);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Shared for reading and writing, as the platform's AVI library opens the file it writes; not
// for deleting, so that nothing deletes the file while the run holds it.
HANDLE CreateNew(const char* name, HANDLE model) {
  return CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL, model);
}

bool IsTaken(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

// What a move says while another program has the output or the written file open a moment.
// ReplaceFileA that could not move the replacement after the replaced file went leaves the
// replacement under its own name: tried again, the move finds no file to replace and moves it.
bool IsBusy(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
         error == ERROR_UNABLE_TO_REMOVE_REPLACED || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

// ReplaceFileA keeps what the replaced file had, its attributes too; a plain move serves where
// there is none.
bool MoveOnce(const char* written, const char* target, bool replaces) {
  if (replaces && ReplaceFileA(target, written, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                               nullptr, nullptr)) {
    return true;
  }
  if (replaces && GetLastError() != ERROR_FILE_NOT_FOUND) return false;  // unless it went away
  SetFileAttributesA(written, FILE_ATTRIBUTE_NORMAL);  // a new output is not hidden
  return MoveFileExA(written, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool MoveOver(const char* written, const char* target, bool replaces) {
  for (int tried = 1;; ++tried) {
    if (MoveOnce(written, target, replaces)) return true;
    if (tried == moveTries || !IsBusy(GetLastError())) return false;
    Sleep(moveRetryMilliseconds);
  }
}

}  // namespace

ReplacedOutput::~ReplacedOutput() {
  if (!temporary) return;
  FollowMovedFolder();
  file.Close();  // Windows deletes no file that an open without delete sharing holds
  DeleteFileA(written);
  StopWatching();
}

HANDLE ReplacedOutput::Create(const char* outputName) {
  // A name with no file after its folder would make a temporary file of the folder's own name.
  if (*FilePart(outputName) == '\0') return INVALID_HANDLE_VALUE;
  if (!Copy(outputName, target) || !Copy(outputName, written)) return INVALID_HANDLE_VALUE;
  // A folder, a read-only file or a file another program holds alone refuses the run here.
  bool isModel = false;
  FileHandle output(OpenOutput(outputName, isModel));
  if (!output.IsOpen()) {
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
      return INVALID_HANDLE_VALUE;
    }
    if (IsDanglingLink(outputName)) return INVALID_HANDLE_VALUE;
    return CreateBeside(outputName, nullptr);  // a missing folder fails there
  }
  if (GetFileType(output.Get()) != FILE_TYPE_DISK) {
    output.Close();  // NUL or a terminal: nothing to replace, and no folder to write beside
    file.Reset(CreateFileA(outputName, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.Get();
  }
  replaces = true;
  ResolveName(output.Get(), outputName, target);
  return CreateBeside(target, isModel ? output.Get() : nullptr);
}

HANDLE ReplacedOutput::CreateBeside(const char* path, HANDLE model) {
  DWORD own = GetCurrentProcessId();
  for (DWORD number = own; number - own < temporaryNumberTries && number != 0; ++number) {
    if (!BuildTemporaryName(path, number, written)) break;
    HANDLE created = CreateNew(written, model);
    DWORD error = GetLastError();
    // A file of this process's own number is a dead run's that had the number before; one of
    // another number was a dead process's once no process has it. Either can be deleted unless
    // a writer holds it (a process of that number elsewhere).
    if (created == INVALID_HANDLE_VALUE && IsTaken(error) &&
        (number == own || !ProcessIsAlive(number)) && DeleteFileA(written)) {
      created = CreateNew(written, model);
      error = GetLastError();
    }
    if (created != INVALID_HANDLE_VALUE) {
      file.Reset(created);
      temporary = true;
      WatchForEnd(written);
      DeleteLeftovers(path, number);
      return created;
    }
    if (!IsTaken(error)) break;
  }
  return INVALID_HANDLE_VALUE;
}

// The folder is asked once for the names of the family: nearly always there are none, and
// each found is a look-up of its process. A folder that cannot be listed (one that may be
// searched but not read) keeps its leftovers.
void ReplacedOutput::DeleteLeftovers(const char* path, DWORD taken) const {
  const char* file = FilePart(path);
  size_t folder = static_cast<size_t>(file - path);
  size_t stem = std::strlen(file) < minKeptNameBytes ? std::strlen(file) : minKeptNameBytes;
  char name[outputPathBuffer];
  if (!BuildBesideName(path, stem, "*", name)) return;  // ".strip.bmp*"
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(name, &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    DWORD number = TemporaryNumberOf(found.cFileName, file);
    if (number == 0 || number == taken || ProcessIsAlive(number)) continue;
    if (folder + std::strlen(found.cFileName) >= sizeof name) continue;
    std::strcpy(name + folder, found.cFileName);
    DeleteFileA(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

// Where the written file is now, should its folder have been moved or renamed while it was
// written: the file is then deleted, or fails to move, where it is.
void ReplacedOutput::FollowMovedFolder() {
  char now[outputPathBuffer];
  DWORD length = GetFinalPathNameByHandleA(file.Get(), now, outputPathBuffer,
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length != 0 && length < static_cast<DWORD>(outputPathBuffer)) Copy(now, written);
}

void ReplacedOutput::Hide() const {
  if (temporary) SetFileAttributesA(written, FILE_ATTRIBUTE_HIDDEN);
}

bool ReplacedOutput::Flush() const { return !temporary || FlushFileBuffers(file.Get()); }

bool ReplacedOutput::Replace() {
  if (!temporary) {
    file.Close();  // a device, written in place
    return true;
  }
  FollowMovedFolder();
  // Windows moves no file that an open without delete sharing holds. Closed, the file is still
  // this run's alone: its name carries this live process's number.
  file.Close();
  temporary = false;
  bool moved = MoveOver(written, target, replaces);
  if (!moved) {
    DWORD error = GetLastError();  // the move's, not the clean-up's
    DeleteFileA(written);
    SetLastError(error);
  }
  StopWatching();
  return moved;
}
