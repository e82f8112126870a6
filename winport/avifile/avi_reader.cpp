#include "avi_reader.h"

#include "avi_records.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace winport {

class AviReader::Source {
 public:
  virtual ~Source() = default;
  virtual bool ReadAt(uint64_t offset, void* buffer, size_t size) const = 0;
};

namespace {

// Index entries are read in blocks of this many, so memory follows the frames, not the index.
constexpr size_t indexBlock = 4096;

class AviFileSource : public AviReader::Source {
 public:
  explicit AviFileSource(int descriptor) : fd(descriptor) {}
  ~AviFileSource() override { close(fd); }
  bool ReadAt(uint64_t offset, void* buffer, size_t size) const override {
    char* bytes = static_cast<char*>(buffer);
    while (size > 0) {
      ssize_t got = pread(fd, bytes, size, static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      bytes += got, offset += static_cast<uint64_t>(got), size -= static_cast<size_t>(got);
    }
    return true;
  }

 private:
  int fd;
};

class AviMemorySource : public AviReader::Source {
 public:
  AviMemorySource(const void* data, size_t size)
      : bytes(static_cast<const BYTE*>(data)), length(size) {}
  bool ReadAt(uint64_t offset, void* buffer, size_t size) const override {
    if (offset > length || size > length - offset) return false;
    std::memcpy(buffer, bytes + offset, size);
    return true;
  }

 private:
  const BYTE* bytes;
  size_t length;
};

DWORD StreamChunkId(int number, char a, char b) {
  return FourCc(static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10), a, b);
}

bool IsStdIndexId(DWORD ckid) { return (ckid & 0xFFFF) == FourCc('i', 'x', 0, 0); }

// The shared lock CreateFileA takes for a reader that shares read, without the read lease it adds:
// other such readers join it, and a writer of winport's that does not share write is refused.
// It goes with the descriptor.
bool HoldShared(int fd) {
  while (flock(fd, LOCK_SH | LOCK_NB) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

// Walks the chunks from begin to end. Next gives each in turn; Failed tells a chunk that runs
// past its parent from the plain end of the list.
class AviReader::ChunkWalker {
 public:
  ChunkWalker(const AviReader& reader, uint64_t begin, uint64_t end)
      : reader(reader), at(begin), end(end) {}

  bool Next(Chunk& chunk) {
    // Fewer than a header's bytes left: slack some writers leave at a list's end.
    if (failed || end - at < sizeof(ChunkHeader)) return false;
    ChunkHeader header;
    if (!reader.ReadAt(at, &header, sizeof header)) return MarkFailed();
    chunk.ckid = header.ckid;
    chunk.data = at + sizeof header;
    chunk.size = header.ckSize;
    if (chunk.size > end - chunk.data) return MarkFailed();
    // The pad byte of a last odd chunk may be missing.
    at = std::min(end, chunk.data + chunk.size + (chunk.size & 1));
    return true;
  }
  bool Failed() const { return failed; }

 private:
  bool MarkFailed() {
    failed = true;
    return false;
  }

  const AviReader& reader;
  uint64_t at;
  uint64_t end;
  bool failed = false;
};

AviReader::AviReader() = default;

AviReader::~AviReader() = default;

// Whatever an earlier Open found goes first, so that a reader reused after a failure holds no
// frames of the last movie and no source to read them through.
void AviReader::Reset() {
  source.reset();
  fileSize = 0;
  videoFound = false;
  frameIds[0] = frameIds[1] = 0;
  paletteId = 0;
  paletteChanges.clear();
  superIndex = oldIndex = Chunk();
  movieLists.clear();
  format = BITMAPINFOHEADER();
  colours.clear();
  frames.clear();
  rate = scale = frameBytes = microSecPerFrame = 0;
  rowStride = 0;
  masks[0] = masks[1] = masks[2] = 0;
}

bool AviReader::Open(const char* path) {
  Reset();
  int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || !HoldShared(fd)) {
    close(fd);
    return false;
  }
  source = std::make_unique<AviFileSource>(fd);
  fileSize = static_cast<uint64_t>(status.st_size);
  return Parse();
}

bool AviReader::OpenMemory(const void* data, size_t size) {
  Reset();
  source = std::make_unique<AviMemorySource>(data, size);
  fileSize = size;
  return Parse();
}

bool AviReader::ReadAt(uint64_t offset, void* buffer, size_t size) const {
  if (source == nullptr || offset > fileSize || size > fileSize - offset) return false;
  return source->ReadAt(offset, buffer, size);
}

bool AviReader::Parse() {
  uint64_t end = 0;
  Chunk riff;
  bool parsed = ReadRiff(0, fourccAvi, end, riff) && ParseFirstRiff(riff) &&
                ParseExtensionRiffs(end) && videoFound && !movieLists.empty() && LoadFrames();
  if (!parsed) Reset();
  return parsed;
}

// RIFF header: 'RIFF', size, form type; the whole form must lie within the file.
bool AviReader::ReadRiff(uint64_t at, DWORD riffType, uint64_t& end, Chunk& riff) {
  struct {
    ChunkHeader header;
    DWORD formType;
  } head;
  if (!ReadAt(at, &head, sizeof head)) return false;
  if (head.header.ckid != fourccRiff || head.formType != riffType || head.header.ckSize < 4)
    return false;
  riff.ckid = head.formType;
  riff.data = at + sizeof(ChunkHeader);
  riff.size = head.header.ckSize;
  if (riff.size > fileSize - riff.data) return false;
  end = riff.data + riff.size + (riff.size & 1);
  return true;
}

bool AviReader::ParseFirstRiff(const Chunk& riff) {
  ChunkWalker walker(*this, riff.data + 4, riff.data + riff.size);
  Chunk chunk;
  while (walker.Next(chunk)) {
    DWORD listType = 0;
    if (chunk.ckid == fourccList && (chunk.size < 4 || !ReadAt(chunk.data, &listType, 4)))
      return false;
    if (chunk.ckid == fourccList && listType == fourccHdrl && !videoFound &&
        !ParseHeaderList(chunk))
      return false;
    if (chunk.ckid == fourccList && listType == fourccMovi)
      movieLists.push_back({chunk.data + 4, chunk.data + chunk.size});
    if (chunk.ckid == fourccIdx1 && oldIndex.size == 0) oldIndex = chunk;
  }
  return !walker.Failed();
}

// OpenDML: 'AVIX' RIFFs follow the first, each with a movi list of its own. Anything else
// after the first RIFF is not ours to read.
bool AviReader::ParseExtensionRiffs(uint64_t at) {
  while (fileSize - std::min(at, fileSize) >= 12) {
    DWORD head[3];
    if (!ReadAt(at, head, sizeof head) || head[0] != fourccRiff || head[2] != fourccAvix)
      return true;
    uint64_t end = 0;
    Chunk riff;
    if (!ReadRiff(at, fourccAvix, end, riff)) return false;  // an extension cut short
    ChunkWalker walker(*this, riff.data + 4, riff.data + riff.size);
    Chunk chunk;
    while (walker.Next(chunk)) {
      DWORD listType = 0;
      if (chunk.ckid != fourccList) continue;
      if (chunk.size < 4 || !ReadAt(chunk.data, &listType, 4)) return false;
      if (listType == fourccMovi) movieLists.push_back({chunk.data + 4, chunk.data + chunk.size});
    }
    if (walker.Failed()) return false;
    at = end;
  }
  return true;
}

// 'hdrl': the main header and one 'strl' list per stream, numbered in order.
bool AviReader::ParseHeaderList(const Chunk& list) {
  ChunkWalker walker(*this, list.data + 4, list.data + list.size);
  Chunk chunk;
  int number = 0;
  while (!videoFound && number < maxAviStreams && walker.Next(chunk)) {
    DWORD listType = 0;
    if (chunk.ckid == fourccAvih && chunk.size >= sizeof(DWORD) &&
        !ReadAt(chunk.data, &microSecPerFrame, sizeof(DWORD)))
      return false;
    if (chunk.ckid != fourccList) continue;
    if (chunk.size < 4 || !ReadAt(chunk.data, &listType, 4)) return false;
    if (listType == fourccStrl && !ParseStreamList(chunk, number++)) return false;
  }
  return !walker.Failed();
}

// 'strl': 'strh', then 'strf', and in OpenDML files 'indx'.
bool AviReader::ParseStreamList(const Chunk& list, int number) {
  ChunkWalker walker(*this, list.data + 4, list.data + list.size);
  Chunk chunk, strf, indx;
  AviStreamHeader header = {};
  bool hasHeader = false;
  while (walker.Next(chunk)) {
    if (chunk.ckid == fourccStrh && !hasHeader) {
      if (chunk.size < shortStreamHeaderSize) return false;
      if (!ReadAt(chunk.data, &header, std::min<uint64_t>(chunk.size, sizeof header))) return false;
      hasHeader = true;
    }
    if (chunk.ckid == fourccStrf && strf.ckid == 0) strf = chunk;
    if (chunk.ckid == fourccIndx && indx.ckid == 0) indx = chunk;
  }
  if (walker.Failed()) return false;
  if (!hasHeader || header.fccType != fourccVids) return true;  // another kind of stream
  if (strf.ckid == 0 || !ParseStreamFormat(strf)) return false;
  rate = header.dwRate;
  scale = header.dwScale;
  frameIds[0] = StreamChunkId(number, 'd', 'b');
  frameIds[1] = StreamChunkId(number, 'd', 'c');
  paletteId = StreamChunkId(number, 'p', 'c');
  superIndex = indx;
  videoFound = true;
  return true;
}

// 'strf' of a video stream: a BITMAPINFOHEADER (Windows 3.x or later), then the colour table.
bool AviReader::ParseStreamFormat(const Chunk& strf) {
  if (strf.size < minAviFormatBytes || !ReadAt(strf.data, &format, sizeof format)) return false;
  if (format.biSize < minAviFormatBytes || format.biSize > strf.size) return false;
  return CheckFormat() && ReadBitMasks(strf) && ReadColourTable(strf);
}

// The masks follow a 40-byte header and lie at the same place inside a longer one; bit fields
// mean nothing without them.
bool AviReader::ReadBitMasks(const Chunk& strf) {
  if (format.biCompression != BI_BITFIELDS) return true;
  if (strf.size < sizeof format + sizeof masks) return false;
  return ReadAt(strf.data + sizeof format, masks, sizeof masks);
}

bool AviReader::CheckFormat() {
  int64_t width = format.biWidth, height = std::abs(int64_t{format.biHeight});
  if (width <= 0 || height == 0 || width > maxAviDimension || height > maxAviDimension)
    return false;
  WORD bits = format.biBitCount;
  bool known = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
  bool uncompressed = format.biCompression == BI_RGB ||
                      (format.biCompression == BI_BITFIELDS && (bits == 16 || bits == 32));
  if (!known || !uncompressed) return false;
  uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
  uint64_t bytes = stride * static_cast<uint64_t>(height);
  if (bytes > maxAviFrameBytes || bytes > fileSize) return false;
  frameBytes = static_cast<DWORD>(bytes);
  rowStride = stride;
  return true;
}

bool AviReader::ReadColourTable(const Chunk& strf) {
  if (format.biBitCount > 8) return true;
  uint64_t wanted = format.biClrUsed != 0 ? format.biClrUsed : 1u << format.biBitCount;
  wanted = std::min<uint64_t>({wanted, 1u << format.biBitCount, maxAviColours});
  // Some writers leave the table out; the frames then use whatever colours the player has.
  uint64_t present = (strf.size - format.biSize) / sizeof(RGBQUAD);
  colours.resize(static_cast<size_t>(std::min(wanted, present)));
  if (colours.empty()) return true;
  return ReadAt(strf.data + format.biSize, colours.data(), colours.size() * sizeof(RGBQUAD));
}

bool AviReader::LoadFrames() {
  if (superIndex.ckid != 0) {
    AviSuperIndexHeader header = {};
    if (superIndex.size < sizeof header || !ReadAt(superIndex.data, &header, sizeof header))
      return false;
    if (header.nEntriesInUse != 0) return LoadSuperIndex();
  }
  // idx1 covers the first RIFF only, so a file that goes on past it is walked instead.
  if (oldIndex.ckid != 0 && movieLists.size() == 1) return LoadOldIndex();
  for (const Range& movi : movieLists) {
    if (!ScanMovieList(movi)) return false;
  }
  return true;
}

bool AviReader::AddFrame(uint64_t data, uint64_t size) {
  if (frames.size() >= maxAviFrames) return false;
  if (data > fileSize || size > fileSize - data) return false;
  // The frame must lie in a movi list; the lists are in file order.
  auto after = std::upper_bound(movieLists.begin(), movieLists.end(), data,
                                [](uint64_t at, const Range& range) { return at < range.begin; });
  if (after == movieLists.begin()) return false;
  const Range& movi = *(after - 1);
  if (data < movi.begin + sizeof(ChunkHeader) || data + size > movi.end) return false;
  frames.push_back({data, static_cast<DWORD>(size)});
  return true;
}

// A palette change counts from the frame after it: the next one to be listed.
bool AviReader::AddPaletteChange(uint64_t data, uint64_t size) {
  if (format.biBitCount > 8 || size < sizeof(AviPaletteChangeHeader)) return true;
  if (paletteChanges.size() >= maxAviFrames) return false;
  if (data > fileSize || size > fileSize - data) return false;
  paletteChanges.push_back({static_cast<uint32_t>(frames.size()), data, static_cast<DWORD>(size)});
  return true;
}

bool AviReader::ReadPaletteChange(size_t index, PaletteChange& change) const {
  if (index >= paletteChanges.size()) return false;
  const PaletteEntry& entry = paletteChanges[index];
  AviPaletteChangeHeader header;
  if (!ReadAt(entry.data, &header, sizeof header)) return false;
  uint64_t wanted = header.bNumEntries == 0 ? 256 : header.bNumEntries;
  uint64_t present = (entry.size - sizeof header) / 4;
  uint64_t count = std::min<uint64_t>({wanted, present, 256u - header.bFirstEntry});
  BYTE entries[256 * 4];
  if (!ReadAt(entry.data + sizeof header, entries, static_cast<size_t>(count * 4))) return false;
  change.frame = entry.frame;
  change.first = header.bFirstEntry;
  change.count = static_cast<uint32_t>(count);
  for (uint64_t i = 0; i < count; ++i) {
    const BYTE* rgb = entries + i * 4;  // red, green, blue, flags
    change.colours[i] = {rgb[2], rgb[1], rgb[0], 0};
  }
  return true;
}

// 'indx' of AVI_INDEX_OF_INDEXES: where each RIFF's standard index lies.
bool AviReader::LoadSuperIndex() {
  AviSuperIndexHeader header;
  if (!ReadAt(superIndex.data, &header, sizeof header)) return false;
  if (header.wLongsPerEntry != 4 || header.bIndexType != AVI_INDEX_OF_INDEXES ||
      header.bIndexSubType != 0)
    return false;
  uint64_t count = header.nEntriesInUse;
  if (count > (superIndex.size - sizeof header) / sizeof(AviSuperIndexEntry)) return false;
  uint64_t previousEnd = 0;
  for (uint64_t i = 0; i < count; ++i) {
    AviSuperIndexEntry entry;
    if (!ReadAt(superIndex.data + sizeof header + i * sizeof entry, &entry, sizeof entry))
      return false;
    // In file order and apart, so no frame is listed twice and the list stays as long as the file.
    if (entry.qwOffset < previousEnd) return false;
    ChunkHeader chunkHeader;
    if (!ReadAt(entry.qwOffset, &chunkHeader, sizeof chunkHeader)) return false;
    Chunk index = {chunkHeader.ckid, entry.qwOffset + sizeof chunkHeader, chunkHeader.ckSize};
    if (!IsStdIndexId(index.ckid) || index.size > fileSize - index.data) return false;
    if (!LoadStandardIndex(index)) return false;
    previousEnd = index.data + index.size;
  }
  return true;
}

// 'ix##' of AVI_INDEX_OF_CHUNKS: the data offset of each frame from a base, and its size.
bool AviReader::LoadStandardIndex(const Chunk& index) {
  AviStdIndexHeader header;
  if (index.size < sizeof header || !ReadAt(index.data, &header, sizeof header)) return false;
  if (header.wLongsPerEntry != 2 || header.bIndexType != AVI_INDEX_OF_CHUNKS ||
      header.bIndexSubType != 0 || !IsFrameChunk(header.dwChunkId))
    return false;
  uint64_t count = header.nEntriesInUse;
  if (count > (index.size - sizeof header) / sizeof(AviStdIndexEntry)) return false;
  if (header.qwBaseOffset > fileSize) return false;
  std::vector<AviStdIndexEntry> block;
  for (uint64_t done = 0; done < count; done += block.size()) {
    block.resize(static_cast<size_t>(std::min<uint64_t>(indexBlock, count - done)));
    uint64_t at = index.data + sizeof header + done * sizeof(AviStdIndexEntry);
    if (!ReadAt(at, block.data(), block.size() * sizeof(AviStdIndexEntry))) return false;
    for (const AviStdIndexEntry& entry : block) {
      DWORD size = entry.dwSize & ~stdIndexNotKeyFrame;
      if (!AddFrame(header.qwBaseOffset + entry.dwOffset, size)) return false;
    }
  }
  return true;
}

// idx1: the AVI 1.0 index of the first RIFF, its offsets from the movi list or the file start.
bool AviReader::LoadOldIndex() {
  uint64_t base = 0;
  if (!FindOldIndexBase(base)) return false;
  uint64_t count = oldIndex.size / sizeof(AviOldIndexEntry);
  std::vector<AviOldIndexEntry> block;
  for (uint64_t done = 0; done < count; done += block.size()) {
    block.resize(static_cast<size_t>(std::min<uint64_t>(indexBlock, count - done)));
    uint64_t at = oldIndex.data + done * sizeof(AviOldIndexEntry);
    if (!ReadAt(at, block.data(), block.size() * sizeof(AviOldIndexEntry))) return false;
    for (const AviOldIndexEntry& entry : block) {
      uint64_t data = base + entry.dwOffset + sizeof(ChunkHeader);
      if (entry.dwChunkId == paletteId && !AddPaletteChange(data, entry.dwSize)) return false;
      if (!IsFrameChunk(entry.dwChunkId)) continue;  // other streams, 'rec '
      if (!AddFrame(data, entry.dwSize)) return false;
    }
  }
  return true;
}

// Most writers count from the movi list's type code, some from the file start: the first frame
// entry tells which, by finding its own chunk header there.
bool AviReader::FindOldIndexBase(uint64_t& base) {
  uint64_t count = oldIndex.size / sizeof(AviOldIndexEntry);
  for (uint64_t i = 0; i < count; ++i) {
    AviOldIndexEntry entry;
    if (!ReadAt(oldIndex.data + i * sizeof entry, &entry, sizeof entry)) return false;
    if (!IsFrameChunk(entry.dwChunkId)) continue;
    for (uint64_t candidate : {movieLists.front().begin - 4, uint64_t{0}}) {
      ChunkHeader header;
      if (ReadAt(candidate + entry.dwOffset, &header, sizeof header) &&
          header.ckid == entry.dwChunkId && header.ckSize == entry.dwSize) {
        base = candidate;
        return true;
      }
    }
    return false;
  }
  base = movieLists.front().begin - 4;
  return true;  // no frame entries: a movie without frames
}

// Without an index the frames are found by walking the list, one level into 'rec ' lists.
bool AviReader::ScanMovieList(const Range& movi) {
  ChunkWalker walker(*this, movi.begin, movi.end);
  Chunk chunk;
  while (walker.Next(chunk)) {
    DWORD listType = 0;
    if (chunk.ckid == fourccList && chunk.size >= 4 && ReadAt(chunk.data, &listType, 4) &&
        listType == fourccRec) {
      ChunkWalker inner(*this, chunk.data + 4, chunk.data + chunk.size);
      Chunk record;
      while (inner.Next(record)) {
        if (IsFrameChunk(record.ckid) && !AddFrame(record.data, record.size)) return false;
        if (record.ckid == paletteId && !AddPaletteChange(record.data, record.size)) return false;
      }
      if (inner.Failed()) return false;
    } else if (IsFrameChunk(chunk.ckid) && !AddFrame(chunk.data, chunk.size)) {
      return false;
    } else if (chunk.ckid == paletteId && !AddPaletteChange(chunk.data, chunk.size)) {
      return false;
    }
  }
  return !walker.Failed();
}

bool AviReader::ReadFrame(int index, std::vector<BYTE>& pixels) const {
  if (index < 0 || index >= FrameCount()) return false;
  const FrameEntry& frame = frames[static_cast<size_t>(index)];
  // A chunk shorter than the format's frame (a dropped frame is empty) has no picture to give.
  if (frame.size < frameBytes) return false;
  pixels.resize(frameBytes);
  return ReadAt(frame.data, pixels.data(), frameBytes);
}

bool AviReader::ReadFrameRows(int index, const FrameRows& rows, BYTE* out) const {
  if (index < 0 || index >= FrameCount()) return false;
  const FrameEntry& frame = frames[static_cast<size_t>(index)];
  uint64_t height = rowStride == 0 ? 0 : frameBytes / rowStride;
  if (frame.size < frameBytes || rows.first > height || rows.count > height - rows.first ||
      rows.offset > rowStride || rows.bytes > rowStride - rows.offset)
    return false;
  if (rows.count == 0 || rows.bytes == 0) return true;
  uint64_t at = frame.data + rows.first * rowStride + rows.offset;
  // Whole rows lie one after the other in the file: one read.
  if (rows.bytes == rowStride) return ReadAt(at, out, static_cast<size_t>(rows.count * rowStride));
  for (uint32_t row = 0; row < rows.count; ++row, at += rowStride, out += rows.bytes) {
    if (!ReadAt(at, out, rows.bytes)) return false;
  }
  return true;
}

}  // namespace winport
