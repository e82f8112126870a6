#include "replaced_output.h"

#include <atomic>
#include <csignal>
#include <cstring>

namespace {

// Runs of one output each take the first free number; a live run holds its file open, so
// numbers taken by live runs are passed over and a dead run's file is reused.
const int maxTemporaryNumber = 99;

// The temporary file a console event or a signal must not leave behind. It is named only while
// the file exists under that name and this run alone writes it, so that the routine never
// deletes a file another run has taken since.
char pendingName[outputPathBuffer];
volatile std::sig_atomic_t pending = 0;

BOOL WINAPI DeletePending(DWORD) {
  if (pending) DeleteFileA(pendingName);
  return FALSE;  // the process then ends as the event or signal ends it
}

void WatchForEnd(const char* name) {
  static bool installed = false;
  if (!installed) installed = SetConsoleCtrlHandler(DeletePending, TRUE) != 0;
  pending = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::strcpy(pendingName, name);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  pending = 1;
}

void StopWatching() {
  pending = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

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

// ".strip.bmp.part3" beside strip.bmp: hidden where a leading dot hides, and named for the
// file it will become.
bool BuildTemporaryName(const char* path, int number, char* name) {
  const char* file = FilePart(path);
  size_t folder = static_cast<size_t>(file - path);
  char suffix[16];
  wsprintfA(suffix, ".part%d", number);
  size_t length = folder + 1 + std::strlen(file) + std::strlen(suffix);
  if (length >= static_cast<size_t>(outputPathBuffer)) return false;
  std::memcpy(name, path, folder);
  name[folder] = '.';
  std::strcpy(name + folder + 1, file);
  std::strcat(name, suffix);
  return true;
}

// The number a found name ends in after ".part", as BuildTemporaryName writes it (no leading
// zero, at most maxTemporaryNumber); 0 for any other name. Only the name built from that number
// is ever deleted, so a name the search matched more loosely deletes nothing else.
int TemporaryNumberOf(const char* name) {
  const char* end = name + std::strlen(name);
  const char* digits = end;
  while (digits > name && digits[-1] >= '0' && digits[-1] <= '9') --digits;
  if (digits == end || end - digits > 2 || *digits == '0') return 0;
  if (digits - name < 5 || std::strncmp(digits - 5, ".part", 5) != 0) return 0;
  int number = 0;
  for (const char* at = digits; at < end; ++at) number = number * 10 + (*at - '0');
  return number <= maxTemporaryNumber ? number : 0;
}

// Where links lead: replacing the link's own name would put a plain file in its place.
void ResolveName(HANDLE held, const char* outputName, char* target) {
  DWORD length = GetFinalPathNameByHandleA(held, target, outputPathBuffer,
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= static_cast<DWORD>(outputPathBuffer)) Copy(outputName, target);
}

// Held for reading too, so that the output is the model its replacement is created from; an
// output that may only be written is held for writing alone and is no model.
HANDLE HoldOutput(const char* name, bool& isModel) {
  HANDLE file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  isModel = file != INVALID_HANDLE_VALUE;
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
    file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
  }
  return file;
}

HANDLE CreateNew(const char* name, HANDLE model) {
  return CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, model);
}

bool IsTaken(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

// ReplaceFileA keeps what the replaced file had, its attributes too; a plain move serves where
// there is none.
bool MoveOver(const char* written, const char* target, bool replaces) {
  if (replaces && ReplaceFileA(target, written, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                               nullptr, nullptr)) {
    return true;
  }
  if (replaces && GetLastError() != ERROR_FILE_NOT_FOUND) return false;  // unless it went away
  SetFileAttributesA(written, FILE_ATTRIBUTE_NORMAL);  // a new output is not hidden
  return MoveFileExA(written, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace

ReplacedOutput::~ReplacedOutput() {
  held.Close();
  if (!temporary) return;
  StopWatching();
  DeleteFileA(written);
}

HANDLE ReplacedOutput::Create(const char* outputName) {
  // A name with no file after its folder would make a temporary file of the folder's own name.
  if (*FilePart(outputName) == '\0') return INVALID_HANDLE_VALUE;
  if (!Copy(outputName, target) || !Copy(outputName, written)) return INVALID_HANDLE_VALUE;
  // Opened as the output would be created, without emptying it: a folder, a read-only or a
  // held file of that name refuses the run here.
  bool isModel = false;
  held.Reset(HoldOutput(outputName, isModel));
  if (!held.IsOpen()) {
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
      return INVALID_HANDLE_VALUE;
    }
    return CreateBeside(outputName, nullptr);  // a missing folder fails there
  }
  if (GetFileType(held.Get()) != FILE_TYPE_DISK) {
    held.Close();  // NUL or a terminal: nothing to replace, and no folder to write beside
    return CreateFileA(outputName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  ResolveName(held.Get(), outputName, target);
  HANDLE created = CreateBeside(target, isModel ? held.Get() : nullptr);
  if (created == INVALID_HANDLE_VALUE) held.Close();
  return created;
}

HANDLE ReplacedOutput::CreateBeside(const char* path, HANDLE model) {
  for (int number = 1; number <= maxTemporaryNumber; ++number) {
    if (!BuildTemporaryName(path, number, written)) break;
    HANDLE created = CreateNew(written, model);
    DWORD error = GetLastError();
    // A file of that name that can be deleted is no live run's: that one would hold it open.
    if (created == INVALID_HANDLE_VALUE && IsTaken(error) && DeleteFileA(written)) {
      created = CreateNew(written, model);
      error = GetLastError();
    }
    if (created != INVALID_HANDLE_VALUE) {
      temporary = true;
      WatchForEnd(written);
      DeleteLeftoversAfter(path, number);
      return created;
    }
    if (!IsTaken(error)) break;
  }
  return INVALID_HANDLE_VALUE;
}

// Numbers before the one taken are live runs' files; after it, dead runs may have left some.
// The folder is asked once for the names of the family: nearly always there are none, and
// trying each of the numbers would cost a look-up apiece. A folder that cannot be listed (one
// that may be searched but not read) has each number tried.
void ReplacedOutput::DeleteLeftoversAfter(const char* path, int taken) const {
  char name[outputPathBuffer];
  if (!BuildTemporaryName(path, 0, name)) return;
  std::strcpy(name + std::strlen(name) - 1, "*");  // ".strip.bmp.part*"
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(name, &found);
  if (search == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return;
    for (int number = taken + 1; number <= maxTemporaryNumber; ++number) {
      if (BuildTemporaryName(path, number, name)) DeleteFileA(name);
    }
    return;
  }
  do {
    int number = TemporaryNumberOf(found.cFileName);
    if (number > taken && BuildTemporaryName(path, number, name)) DeleteFileA(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

void ReplacedOutput::Hide() const {
  if (temporary) SetFileAttributesA(written, FILE_ATTRIBUTE_HIDDEN);
}

bool ReplacedOutput::Flush(HANDLE file) const { return !temporary || FlushFileBuffers(file); }

bool ReplacedOutput::FlushByName() const {
  if (!temporary) return true;
  FileHandle file(CreateFileA(written, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.IsOpen() && FlushFileBuffers(file.Get());
}

bool ReplacedOutput::Replace() {
  bool replaces = held.IsOpen();
  // Windows moves nothing over a file that is open without sharing, the held output included.
  held.Close();
  if (!temporary) return true;  // a device, written in place
  temporary = false;
  StopWatching();  // once the name moves, another run may take the temporary name
  if (MoveOver(written, target, replaces)) return true;
  DeleteFileA(written);
  return false;
}
