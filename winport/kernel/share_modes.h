// Inside winport only: Windows' share modes over flock(2) and read leases, for CreateFileA.
// DeleteFileA takes the same locks' exclusive kind to tell a held file.
#pragma once

#include <windows.h>

namespace winport {

// Holds an open regular file as Windows' sharing would: 0, or the errno that refuses the open
// (EWOULDBLOCK when another open's share mode excludes this one, or when a reader that does
// not share write finds the file open for writing).
int HoldShareModes(int fd, DWORD access, DWORD shareMode);

}  // namespace winport
