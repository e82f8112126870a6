// Sequential input for the BMP decoder: a frame file shared with readers alone, or bytes in
// memory.
// Every read is checked against the real length, so no header can send a read past the end.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace winport {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  uint64_t Length() const { return length; }
  uint64_t Position() const { return position; }
  uint64_t Remaining() const { return length - position; }
  // Exactly count bytes or failure; nothing is read past Length().
  bool Read(void* buffer, uint64_t count);
  // Forward only: the file is read strictly in sequence.
  bool SkipTo(uint64_t offset);

 protected:
  virtual bool ReadBytes(uint8_t* buffer, uint64_t count) = 0;
  virtual bool SkipBytes(uint64_t count);
  uint64_t length = 0;

 private:
  uint64_t position = 0;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const uint8_t* data, size_t size);

 protected:
  bool ReadBytes(uint8_t* buffer, uint64_t count) override;
  bool SkipBytes(uint64_t count) override;

 private:
  const uint8_t* data;
  uint64_t offset = 0;
};

// Opens sharing read alone: other readers may read the frame meanwhile, nobody may write it.
// The headers and the colour table come as many small reads, so small reads are served from a
// buffer filled a page at a time; a read larger than the buffer goes straight into its
// destination, so the pixels of an uncompressed frame cost one read and no copy.
class FileSource : public ByteSource {
 public:
  explicit FileSource(LPCSTR name);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  bool IsOpen() const { return file != INVALID_HANDLE_VALUE; }

 protected:
  bool ReadBytes(uint8_t* buffer, uint64_t count) override;

 private:
  static constexpr size_t bufferBytes = 4096;
  bool ReadFromFile(uint8_t* buffer, uint64_t count);
  bool Refill();

  HANDLE file = INVALID_HANDLE_VALUE;
  uint64_t fileOffset = 0;  // of the next byte ReadFromFile reads
  uint8_t buffered[bufferBytes];
  size_t bufferedAt = 0;
  size_t bufferedEnd = 0;
};

}  // namespace winport
