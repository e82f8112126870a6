// Inside winport only: the descriptor behind a file handle, for the parts of the layer (the AVI
// writer, the calls on file names) that open through CreateFileA and then need positioned
// writes and truncation, or that report errno as Windows error codes.
#pragma once

#include <windows.h>

#include <ctime>
#include <string>

namespace winport {

// -1 for a handle that holds no descriptor.
int DescriptorOf(HANDLE handle);

// The handle of a descriptor: the descriptor plus one, so that no valid handle is null.
HANDLE HandleOfDescriptor(int fd);

// The error code GetLastError gives for an errno value.
DWORD ErrorOf(int error);

// A file time of the system as Windows counts it.
FILETIME FileTimeOf(const struct timespec& time);

// The name after a path's last '/': the whole path when it has none.
const char* BaseName(const char* path);

// The folder a path names its file in: "." for a bare name, "/" for one in the root.
std::string FolderOf(const char* path);

}  // namespace winport
