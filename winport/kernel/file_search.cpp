// FindFirstFileA and its companions over one reading of the folder: a program that looks for a
// family of names (the temporary files of dead runs) asks the folder once instead of trying
// each name.
#include "file_descriptors.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unordered_set>

namespace {

struct Search {
  DIR* folder = nullptr;
  std::string pattern;  // the last part of the name asked for
};

// Handles given out and not yet closed: a closed or foreign one fails instead of reaching freed
// memory. One thread, as in our programs.
std::unordered_set<const void*>& LiveSearches() {
  static std::unordered_set<const void*> live;
  return live;
}

// '*' any run of characters, '?' one; every other character itself. Backtracks only to the
// last '*', so it takes time in proportion to the name times the pattern at worst.
bool Matches(const char* pattern, const char* name) {
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name != '\0') {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' || *pattern == *name) {
      ++pattern, ++name;
    } else if (star != nullptr) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

// What the folder says of the entry, a link described as itself; false when it went meanwhile.
bool Describe(DIR* folder, const char* name, WIN32_FIND_DATAA& data) {
  struct stat status;
  if (fstatat(dirfd(folder), name, &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
  std::memset(&data, 0, sizeof data);
  bool isFolder = S_ISDIR(status.st_mode);
  data.dwFileAttributes = isFolder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
  data.ftLastAccessTime = winport::FileTimeOf(status.st_atim);
  data.ftLastWriteTime = winport::FileTimeOf(status.st_mtim);
  data.ftCreationTime = data.ftLastWriteTime;  // no birth time to be had cheaply
  uint64_t size = static_cast<uint64_t>(status.st_size);
  data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(size);
  std::strcpy(data.cFileName, name);
  return true;
}

// The next matching entry; a name too long for cFileName is passed over.
bool NextMatch(Search& search, WIN32_FIND_DATAA& data) {
  while (const dirent* entry = readdir(search.folder)) {
    if (std::strlen(entry->d_name) >= sizeof data.cFileName) continue;
    if (!Matches(search.pattern.c_str(), entry->d_name)) continue;
    if (Describe(search.folder, entry->d_name, data)) return true;
  }
  return false;
}

void EndSearch(Search* search) {
  LiveSearches().erase(search);
  closedir(search->folder);
  delete search;
}

}  // namespace

HANDLE WINAPI FindFirstFileA(LPCSTR name, LPWIN32_FIND_DATAA data) {
  if (name == nullptr || data == nullptr || name[0] == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string folder = winport::FolderOf(name);
  Search* search = new (std::nothrow) Search;
  if (search == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  search->pattern = winport::BaseName(name);
  search->folder = opendir(folder.c_str());
  if (search->folder == nullptr) {
    int error = errno;
    delete search;
    SetLastError(error == ENOENT ? ERROR_PATH_NOT_FOUND : winport::ErrorOf(error));
    return INVALID_HANDLE_VALUE;
  }
  LiveSearches().insert(search);
  if (!NextMatch(*search, *data)) {
    EndSearch(search);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return search;
}

BOOL WINAPI FindNextFileA(HANDLE handle, LPWIN32_FIND_DATAA data) {
  if (LiveSearches().count(handle) == 0 || data == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!NextMatch(*static_cast<Search*>(handle), *data)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI FindClose(HANDLE handle) {
  if (LiveSearches().count(handle) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  EndSearch(static_cast<Search*>(handle));
  return TRUE;
}
