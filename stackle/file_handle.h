// Owns one open file, or none, and closes it when reset or destroyed.
#pragma once

#include <windows.h>

class FileHandle {
 public:
  FileHandle() = default;
  ~FileHandle() { Close(); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  void Reset(HANDLE opened) {
    Close();
    handle = opened;
  }
  void Close() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
  }
  HANDLE Get() const { return handle; }

 private:
  HANDLE handle = INVALID_HANDLE_VALUE;
};
