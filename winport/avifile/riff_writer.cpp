#include "riff_writer.h"

#include "avi_records.h"
#include "winport/kernel/long_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/uio.h>
#include <unistd.h>

namespace winport {
namespace {

// Headers and indexes up to this much gather; a larger write goes out at once.
constexpr size_t gatherBytes = 64 * 1024;

}  // namespace

uint64_t RiffWriter::BeginChunk(DWORD ckid) {
  uint64_t start = Position();
  ChunkHeader header = {ckid, 0};
  Write(&header, sizeof header);
  return start;
}

uint64_t RiffWriter::BeginList(DWORD listId, DWORD listType) {
  uint64_t start = BeginChunk(listId);
  Write(&listType, sizeof listType);
  return start;
}

void RiffWriter::EndChunk(uint64_t start) {
  uint64_t size = Position() - start - sizeof(ChunkHeader);
  if (size > UINT32_MAX) {
    failed = true;
    return;
  }
  if (size % 2 != 0) Write("", 1);
  DWORD ckSize = static_cast<DWORD>(size);
  Patch(start + offsetof(ChunkHeader, ckSize), &ckSize, sizeof ckSize);
}

void RiffWriter::Write(const void* data, size_t size) {
  if (failed) return;
  if (gathered.size() + size <= gatherBytes) {
    const char* bytes = static_cast<const char*>(data);
    gathered.insert(gathered.end(), bytes, bytes + size);
    return;
  }
  iovec part = {const_cast<void*>(data), size};  // a large index goes from where it lies
  WriteAfterGathered(&part, 1);
}

void RiffWriter::WriteChunk(DWORD ckid, const void* data, size_t size) {
  if (failed) return;
  if (size > UINT32_MAX) {
    failed = true;
    return;
  }
  ChunkHeader header = {ckid, static_cast<DWORD>(size)};
  static const char pad = 0;
  iovec parts[3] = {{&header, sizeof header},
                    {const_cast<void*>(data), size},
                    {const_cast<char*>(&pad), size % 2}};
  WriteAfterGathered(parts, 3);
}

void RiffWriter::Flush() {
  if (!failed && !gathered.empty()) WriteAfterGathered(nullptr, 0);
}

// The gathered bytes are gone either way: in the file, or dropped with the write that failed;
// Truncate then refuses to cut back past them, so that no hole takes their place.
void RiffWriter::WriteAfterGathered(const iovec* parts, int count) {
  iovec all[4] = {{gathered.data(), gathered.size()}};
  for (int at = 0; at < count; ++at) all[at + 1] = parts[at];
  WriteAll(all, count + 1);
  gathered.clear();
}

void RiffWriter::WriteAll(iovec* parts, int count) {
  if (failed) return;
  // Empty parts (an empty index, no pad byte) would make writev report 0 bytes as if stuck.
  while (count > 0 && parts->iov_len == 0) ++parts, --count;
  while (count > 0) {
    CallLongIoHook();  // the frames of a long movie go out here, not through WriteFile
    ssize_t put = writev(fd, parts, count);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      failed = true;
      return;
    }
    written += static_cast<uint64_t>(put);
    // A short write (a signal, a nearly full disk) goes on from where it stopped.
    size_t left = static_cast<size_t>(put);
    while (count > 0 && left >= parts->iov_len) {
      left -= parts->iov_len;
      ++parts, --count;
    }
    if (count > 0) {
      parts->iov_base = static_cast<char*>(parts->iov_base) + left;
      parts->iov_len -= left;
    }
  }
}

void RiffWriter::Patch(uint64_t offset, const void* data, size_t size) {
  if (failed) return;
  if (offset + size > Position()) {  // nothing is patched that was never written
    failed = true;
    return;
  }
  const char* bytes = static_cast<const char*>(data);
  if (offset + size > written) {  // the part still gathered is patched in memory
    uint64_t from = std::max(offset, written);
    std::memcpy(gathered.data() + (from - written), bytes + (from - offset),
                static_cast<size_t>(offset + size - from));
    size = static_cast<size_t>(from - offset);
  }
  while (size > 0) {
    ssize_t put = pwrite(fd, bytes, size, static_cast<off_t>(offset));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      failed = true;
      return;
    }
    bytes += put, offset += static_cast<uint64_t>(put), size -= static_cast<size_t>(put);
  }
}

bool RiffWriter::Truncate(uint64_t offset) {
  if (offset > Position()) return false;  // a cut there would leave a hole of lost bytes
  if (offset >= written) {
    gathered.resize(static_cast<size_t>(offset - written));
  } else if (ftruncate(fd, static_cast<off_t>(offset)) != 0 ||
             lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) {
    return false;
  } else {
    gathered.clear();
    written = offset;
  }
  failed = false;
  return true;
}

}  // namespace winport
