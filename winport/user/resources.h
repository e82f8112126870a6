// The entries of a compiled resource file (.res), the form windres writes with -O res; and the
// registry of the program's resources, where the dialog manager finds its templates.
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

// A compiled resource file's bytes (a .res file) as the set that lookups search; false, with
// the set as it was, for a malformed one.
bool RegisterResources(const BYTE* bytes, size_t size);

// The program's compiled resources, kept at start-up by the object the build generates from
// the program's .rc file and registered at the first lookup: nothing is read or allocated
// before main. The bytes must live as long as the program.
bool KeepProgramResources(const BYTE* bytes, size_t size);

// The data of resource type/name (both integer resources) among the registered ones.
bool FindResourceData(WORD type, WORD name, const BYTE*& data, size_t& size);

}  // namespace winport
