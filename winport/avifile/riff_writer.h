// Sequential RIFF output over a descriptor: chunks nest as BeginChunk/EndChunk pairs, and a
// size or header written ahead is patched in place once its value is known. Small writes gather
// in memory and go out with the next chunk's data in one system call (a movie's header list
// with its first frame, an index with the next RIFF's first frame) or at Flush; a patch of bytes
// still gathered lands in memory.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct iovec;

namespace winport {

class RiffWriter {
 public:
  void Attach(int descriptor) { fd = descriptor; }

  // Both return the offset of the chunk's header, which EndChunk takes back.
  uint64_t BeginChunk(DWORD ckid);
  uint64_t BeginList(DWORD listId, DWORD listType);
  // Pads the chunk to an even length and patches its size.
  void EndChunk(uint64_t start);

  void Write(const void* data, size_t size);
  // A whole chunk, with what was gathered before it, in one system call, the data taken where
  // it lies.
  void WriteChunk(DWORD ckid, const void* data, size_t size);
  void Patch(uint64_t offset, const void* data, size_t size);
  // What was gathered goes to the file; a failure shows in Failed().
  void Flush();
  // Undoes everything written from offset on, after a write that failed part-way. Refused
  // (false, still failed) when bytes before offset never reached the file.
  bool Truncate(uint64_t offset);

  uint64_t Position() const { return written + gathered.size(); }
  bool Failed() const { return failed; }

 private:
  void WriteAfterGathered(const ::iovec* parts, int count);
  void WriteAll(::iovec* parts, int count);

  int fd = -1;
  uint64_t written = 0;         // bytes in the file
  std::vector<char> gathered;   // the bytes after them, not yet written
  bool failed = false;
};

}  // namespace winport
