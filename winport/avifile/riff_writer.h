// Sequential RIFF output over a descriptor: chunks nest as BeginChunk/EndChunk pairs, and a
// size or header written ahead is patched in place once its value is known.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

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
  // A whole chunk in one system call, the data taken where it lies.
  void WriteChunk(DWORD ckid, const void* data, size_t size);
  void Patch(uint64_t offset, const void* data, size_t size);
  // Undoes everything written from offset on, after a write that failed part-way.
  bool Truncate(uint64_t offset);

  uint64_t Position() const { return position; }
  bool Failed() const { return failed; }

 private:
  void WriteAll(::iovec* parts, int count);

  int fd = -1;
  uint64_t position = 0;
  bool failed = false;
};

}  // namespace winport
