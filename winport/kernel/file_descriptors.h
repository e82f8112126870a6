// Inside winport only: the descriptor behind a file handle, for the parts of the layer (the AVI
// writer) that open through CreateFileA and then need positioned writes and truncation.
#pragma once

#include <windows.h>

namespace winport {

// -1 for a handle that holds no descriptor.
int DescriptorOf(HANDLE handle);

}  // namespace winport
