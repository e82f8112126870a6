// Hooks for tests only: the programs never include this header.
#pragma once

#include <cstdint>

namespace winport {

// The RIFF split size of every movie AVIFileOpenA creates from now on; 0 restores the default.
void SetAviSplitSize(uint64_t bytes);

}  // namespace winport
