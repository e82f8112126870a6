#include "byte_source.h"

#include <algorithm>
#include <cstring>

namespace winport {

namespace {
constexpr uint64_t skipChunkBytes = 64 * 1024;
constexpr DWORD largestRead = 0x40000000;  // ReadFile counts are DWORDs; stay well inside
}  // namespace

bool ByteSource::Read(void* buffer, uint64_t count) {
  if (count > Remaining()) return false;
  if (count == 0) return true;
  if (!ReadBytes(static_cast<uint8_t*>(buffer), count)) return false;
  position += count;
  return true;
}

bool ByteSource::SkipTo(uint64_t offset) {
  if (offset < position || offset > length) return false;
  if (!SkipBytes(offset - position)) return false;
  position = offset;
  return true;
}

bool ByteSource::SkipBytes(uint64_t count) {
  uint8_t scratch[skipChunkBytes];
  while (count > 0) {
    uint64_t part = std::min(count, skipChunkBytes);
    if (!ReadBytes(scratch, part)) return false;
    count -= part;
  }
  return true;
}

MemorySource::MemorySource(const uint8_t* bytes, size_t size) : data(bytes) { length = size; }

bool MemorySource::ReadBytes(uint8_t* buffer, uint64_t count) {
  std::memcpy(buffer, data + offset, count);
  offset += count;
  return true;
}

bool MemorySource::SkipBytes(uint64_t count) {
  offset += count;
  return true;
}

// Shared with other readers, as the platform's loader opens a bitmap: a frame that another
// program is reading still loads.
FileSource::FileSource(LPCSTR name) {
  file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD high = 0;
  DWORD low = GetFileSize(file, &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) {
    CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
    return;
  }
  length = static_cast<uint64_t>(high) << 32 | low;
}

FileSource::~FileSource() {
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

bool FileSource::ReadBytes(uint8_t* buffer, uint64_t count) {
  size_t fromBuffer = static_cast<size_t>(std::min<uint64_t>(count, bufferedEnd - bufferedAt));
  std::memcpy(buffer, buffered + bufferedAt, fromBuffer);
  bufferedAt += fromBuffer;
  buffer += fromBuffer;
  count -= fromBuffer;
  if (count == 0) return true;
  if (count >= bufferBytes) return ReadFromFile(buffer, count);
  if (!Refill() || bufferedEnd < count) return false;
  std::memcpy(buffer, buffered, count);
  bufferedAt = count;
  return true;
}

// As much of the file as the buffer holds, never past its length: a full count or failure.
bool FileSource::Refill() {
  bufferedAt = bufferedEnd = 0;
  size_t part = static_cast<size_t>(std::min<uint64_t>(bufferBytes, length - fileOffset));
  if (!ReadFromFile(buffered, part)) return false;
  bufferedEnd = part;
  return true;
}

bool FileSource::ReadFromFile(uint8_t* buffer, uint64_t count) {
  while (count > 0) {
    DWORD part = static_cast<DWORD>(std::min<uint64_t>(count, largestRead));
    DWORD done = 0;
    if (!ReadFile(file, buffer, part, &done, nullptr) || done != part) return false;
    buffer += part;
    count -= part;
    fileOffset += part;
  }
  return true;
}

}  // namespace winport
