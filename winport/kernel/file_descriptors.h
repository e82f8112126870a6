// Inside winport only: the descriptor behind a file handle, for the parts of the layer (the AVI
// writer, the calls on file names) that open through CreateFileA and then need positioned
// writes and truncation, or that report errno as Windows error codes.
#pragma once

#include <windows.h>

namespace winport {

// -1 for a handle that holds no descriptor.
int DescriptorOf(HANDLE handle);

// The error code GetLastError gives for an errno value.
DWORD ErrorOf(int error);

}  // namespace winport
