// The program's resources: the .res file that windres compiled from the program's .rc file,
// embedded in the program and registered before main.
#include "resources.h"

#include <utility>

namespace winport {
namespace {

const size_t fixedHeaderSize = 8;  // DataSize and HeaderSize, before the type

size_t AlignedToDword(size_t offset) { return offset + (4 - offset % 4) % 4; }

// One RESOURCEHEADER: DataSize, HeaderSize, TYPE, NAME, DWORD padding, DataVersion,
// MemoryFlags, LanguageId, Version, Characteristics. HeaderSize bounds every field after it.
bool ReadResourceHeader(const BYTE* bytes, size_t size, DWORD& dataSize, DWORD& headerSize,
                        ResourceEntry& entry) {
  ResourceBytes sizes(bytes, size);
  if (!sizes.Dword(dataSize) || !sizes.Dword(headerSize)) return false;
  if (headerSize < fixedHeaderSize || headerSize > size) return false;
  ResourceBytes header(bytes, headerSize);
  DWORD dataVersion = 0, version = 0, characteristics = 0;
  WORD memoryFlags = 0;
  return header.Skip(fixedHeaderSize) && header.Name(entry.type) && header.Name(entry.name) &&
         header.AlignToDword() && header.Dword(dataVersion) && header.Word(memoryFlags) &&
         header.Word(entry.languageId) && header.Dword(version) && header.Dword(characteristics);
}

// The entry at offset, with its data checked against the file's length; next is where the
// following entry starts, after the data's padding to a DWORD.
bool ReadEntry(const BYTE* bytes, size_t size, size_t offset, ResourceEntry& entry,
               size_t& next) {
  DWORD dataSize = 0, headerSize = 0;
  if (!ReadResourceHeader(bytes + offset, size - offset, dataSize, headerSize, entry)) {
    return false;
  }
  size_t dataOffset = offset + headerSize;  // headerSize was checked against what is left
  if (dataSize > size - dataOffset) return false;
  entry.data = bytes + dataOffset;
  entry.size = dataSize;
  next = AlignedToDword(dataOffset + dataSize);
  return true;
}

// A 32-bit resource file opens with an empty entry of type 0 and name 0, which a 16-bit one
// cannot start with.
bool IsEmptyOpeningEntry(const ResourceEntry& entry) {
  return entry.size == 0 && entry.type.isOrdinal && entry.type.ordinal == 0 &&
         entry.name.isOrdinal && entry.name.ordinal == 0;
}

// The program's own resources, as the start-up kept them: read at the first lookup, so that
// nothing is allocated before main (where a run that has almost no memory could not even
// report it) and a run that shows no window never reads them.
const BYTE* programBytes = nullptr;
size_t programSize = 0;

std::vector<ResourceEntry>& Registered() {
  static std::vector<ResourceEntry> entries;
  if (programBytes != nullptr) {
    const BYTE* bytes = programBytes;
    programBytes = nullptr;
    ReadResourceFile(bytes, programSize, entries);
  }
  return entries;
}

}  // namespace

bool ReadResourceFile(const BYTE* bytes, size_t size, std::vector<ResourceEntry>& entries) {
  if (bytes == nullptr) return false;
  ResourceEntry opening;
  size_t next = 0;
  if (!ReadEntry(bytes, size, 0, opening, next) || !IsEmptyOpeningEntry(opening)) return false;
  std::vector<ResourceEntry> read;
  while (next < size) {  // the last entry's padding may be missing at the end of the file
    ResourceEntry entry;
    if (!ReadEntry(bytes, size, next, entry, next)) return false;
    read.push_back(std::move(entry));
  }
  entries = std::move(read);
  return true;
}

// The entries point into bytes, which the generated source keeps in a static array. A later
// call replaces the whole set; a malformed one keeps the set registered before.
bool RegisterResources(const BYTE* bytes, size_t size) {
  std::vector<ResourceEntry> entries;
  if (!ReadResourceFile(bytes, size, entries)) return false;
  Registered() = std::move(entries);
  return true;
}

bool KeepProgramResources(const BYTE* bytes, size_t size) {
  programBytes = bytes;
  programSize = size;
  return true;
}

// The programs have one language, so the first entry of that type and name is the one.
bool FindResourceData(WORD type, WORD name, const BYTE*& data, size_t& size) {
  for (const ResourceEntry& entry : Registered()) {
    if (entry.type.isOrdinal && entry.type.ordinal == type && entry.name.isOrdinal &&
        entry.name.ordinal == name) {
      data = entry.data;
      size = entry.size;
      return true;
    }
  }
  return false;
}

}  // namespace winport
