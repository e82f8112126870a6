// Owns one open file, or none, and closes it when reset or destroyed. Where a close must come
// before something else (a move over the file, a deletion, a library opening it by name), the
// owner calls Close() there.
#pragma once

#include <windows.h>

class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(HANDLE opened) : handle(opened) {}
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
  bool IsOpen() const { return handle != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle = INVALID_HANDLE_VALUE;
};
