// The entries of a compiled resource file (.res), the form windres writes with -O res.
#pragma once

#include "resource_bytes.h"

#include <windows.h>

#include <cstddef>
#include <vector>

namespace winport {

// One resource: its type, its name and language, and its data inside the file's bytes.
struct ResourceEntry {
  NameOrOrdinal type;
  NameOrOrdinal name;
  WORD languageId = 0;
  const BYTE* data = nullptr;
  size_t size = 0;
};

// Every resource of a .res file, in file order, without the empty entry that opens the file.
// False for bytes that are no whole 32-bit resource file; entries then stays as it was.
bool ReadResourceFile(const BYTE* bytes, size_t size, std::vector<ResourceEntry>& entries);

}  // namespace winport
