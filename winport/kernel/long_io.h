// The kernel's hook for long I/O, for winport's own read and write loops (files, AVI writes):
// never included by the programs. A higher layer installs it; the kernel knows nothing of what
// it does.
#pragma once

namespace winport {

using LongIoHook = void (*)();

// The function called at most every 50 ms while a read or write waits; nullptr for none.
void SetLongIoHook(LongIoHook hook);

// Called before each system call of a read or write loop: calls the hook if one is installed
// and 50 ms have passed since its last call; otherwise costs a load, or a clock reading.
void CallLongIoHook();

}  // namespace winport
