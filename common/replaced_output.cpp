#include "replaced_output.h"

#include <cstring>

namespace {

// Temporary files a killed run may have left are never taken over: the next free number is.
const int maxTemporaryNumber = 99;

bool Copy(const char* from, char* to) {
  size_t length = std::strlen(from);
  if (length >= static_cast<size_t>(outputPathBuffer)) return false;
  std::memcpy(to, from, length + 1);
  return true;
}

// ".strip.bmp.part3" beside strip.bmp: hidden where a leading dot hides, and named for the
// file it will become. The name's last separator of either platform ends its folder: text put
// after a character that is no separator on this one keeps the file in the same folder.
bool BuildTemporaryName(const char* path, int number, char* name) {
  const char* file = path;
  for (const char* at = path; *at != '\0'; ++at) {
    if (*at == '/' || *at == '\\' || *at == ':') file = at + 1;
  }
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

// Where links lead: replacing the link's own name would put a plain file in its place.
void ResolveName(HANDLE held, const char* outputName, char* target) {
  DWORD length = GetFinalPathNameByHandleA(held, target, outputPathBuffer,
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= static_cast<DWORD>(outputPathBuffer)) Copy(outputName, target);
}

}  // namespace

ReplacedOutput::~ReplacedOutput() {
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  if (temporary) DeleteFileA(written);
}

HANDLE ReplacedOutput::Create(const char* outputName) {
  if (!Copy(outputName, target) || !Copy(outputName, written)) return INVALID_HANDLE_VALUE;
  // Opened as the output would be created, without emptying it: a folder, a read-only or a
  // held file of that name refuses the run here.
  held = CreateFileA(outputName, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
  if (held == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
      return INVALID_HANDLE_VALUE;
    }
    return CreateBeside(outputName);  // a missing folder fails there
  }
  if (GetFileType(held) != FILE_TYPE_DISK) {
    CloseHandle(held);  // NUL or a terminal: nothing to replace, and no folder to write beside
    held = INVALID_HANDLE_VALUE;
    return CreateFileA(outputName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  ResolveName(held, outputName, target);
  HANDLE created = CreateBeside(target);
  if (created == INVALID_HANDLE_VALUE) {
    CloseHandle(held);
    held = INVALID_HANDLE_VALUE;
  }
  return created;
}

HANDLE ReplacedOutput::CreateBeside(const char* path) {
  for (int number = 1; number <= maxTemporaryNumber; ++number) {
    if (!BuildTemporaryName(path, number, written)) break;
    HANDLE created = CreateFileA(written, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created != INVALID_HANDLE_VALUE) {
      temporary = true;
      return created;
    }
    DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  return INVALID_HANDLE_VALUE;
}

int ReplacedOutput::Replace() {
  // Windows moves nothing over a file that is open without sharing, the held output included.
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  held = INVALID_HANDLE_VALUE;
  if (!temporary) return 1;  // a device, written in place
  temporary = false;
  if (MoveFileExA(written, target, MOVEFILE_REPLACE_EXISTING)) return 1;
  DeleteFileA(written);
  return 0;
}
