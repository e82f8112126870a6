// System calls made to fail in a forked child, with seccomp, as a disk that fails its writes,
// a file system that takes no attributes or a kernel without a call would fail them: for the
// calls that no file a test can lay makes fail.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

// From now on, in this process (a forked child), the system calls numbered fail with error;
// true when the kernel took the filter.
bool FailSystemCalls(const std::vector<long>& numbers, int error);

// Runs call in a forked child whose system calls numbered fail with error; gives the child's
// exit code: 0 for FALSE with lastError as GetLastError, 1 for TRUE, 2 for another error, 3
// when no failure could be set up.
int ExitCodeWithFailing(const std::vector<long>& numbers, int error, DWORD lastError,
                        const std::function<BOOL()>& call);

inline const char* const failingExits = "1: succeeded, 2: another error, 3: no failure set up";
