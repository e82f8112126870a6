// Reads the first video stream of an uncompressed RIFF AVI (ours or another tool's) frame by
// frame, for the preview and the tests. Frames are found through the OpenDML indexes, idx1, or a
// walk of the movi lists when there is no index. The file is distrusted: every size and offset is
// checked against its real length, and a malformed file makes Open fail. Per movie it keeps the
// stream format and 16 bytes for each frame (where its data lies), never the pixels.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace winport {

// The reader's limits, in one place. Every size a file declares is also checked against the
// file's real length; these bound what the length alone would allow.

// Frame width and height: 65536 is 8.5 times the width of an 8K UHD frame (7680); no movie
// comes near it, so a larger one is a damaged header.
constexpr LONG maxAviDimension = 1 << 16;
// One frame's pixel bytes, which must also lie within the file: an OpenDML index entry keeps a
// chunk's size in 31 bits (bit 31 marks a key frame), so no frame chunk can hold more.
constexpr uint64_t maxAviFrameBytes = uint64_t{1} << 31;
// Frames in a movie: over 150 hours at 30 frames per second; the frame list then takes at most
// 256 MiB.
constexpr size_t maxAviFrames = size_t{1} << 24;
// Streams looked at in 'hdrl': a chunk id holds the stream number in two decimal digits.
constexpr int maxAviStreams = 100;
// Colour table entries of a palettized format: 8-bit indices reach 256.
constexpr DWORD maxAviColours = 256;
// Header and chunk sizes: the stream format is a BITMAPINFOHEADER of at least 40 bytes (longer
// ones, V4 and V5, are read for their first 40); a 'strh' must hold the fields before rcFrame
// (shortStreamHeaderSize: the first writers stopped there); every chunk must lie inside its
// parent. None of these is allocated: only maxAviFrames entries and
// one frame's bytes are.
constexpr DWORD minAviFormatBytes = sizeof(BITMAPINFOHEADER);

// Part of each of some stored rows of a frame: count rows from first on, in the order the file
// stores them, and of each row bytes bytes from offset on.
struct FrameRows {
  uint32_t first = 0;
  uint32_t count = 0;
  size_t offset = 0;
  size_t bytes = 0;
};

// New colours for part of a palettized movie's colour table, from frame on.
struct PaletteChange {
  uint32_t frame = 0;
  uint32_t first = 0;
  uint32_t count = 0;
  RGBQUAD colours[256] = {};
};

class AviReader {
 public:
  AviReader();
  ~AviReader();
  AviReader(const AviReader&) = delete;
  AviReader& operator=(const AviReader&) = delete;

  // Holds the file shared while it is open, as a reader on Windows does: a create without
  // sharing fails until the reader closes it, and a file held that way does not open.
  bool Open(const char* path);
  // Reads from memory that must outlive the reader (the fuzz target's input).
  bool OpenMemory(const void* data, size_t size);

  int FrameCount() const { return static_cast<int>(frames.size()); }
  // The stream format's 40-byte header: a negative biHeight means rows stored top-down.
  const BITMAPINFOHEADER& Format() const { return format; }
  const std::vector<RGBQUAD>& ColorTable() const { return colours; }
  DWORD Rate() const { return rate; }
  DWORD Scale() const { return scale; }
  // The main header's frame period, which some writers get wrong; 0 when it is missing.
  DWORD MicroSecPerFrame() const { return microSecPerFrame; }
  // Red, green and blue masks of a BI_BITFIELDS format; all zero for any other.
  const DWORD* BitMasks() const { return masks; }
  // The size of every frame ReadFrame gives: rows padded to four bytes, as in a DIB.
  DWORD FrameBytes() const { return frameBytes; }

  bool ReadFrame(int index, std::vector<BYTE>& pixels) const;
  // The rows' bytes one after the other, rows.count * rows.bytes of them; false for rows that
  // are not the frame's or a frame that cannot be read.
  bool ReadFrameRows(int index, const FrameRows& rows, BYTE* out) const;

  // The palette changes ('NNpc' chunks) of a movie of 8 bits or fewer, in file order, each with
  // the frame it changes the colours from; a change is read only when it is wanted. They are
  // found through idx1 or a walk of the movi lists: the OpenDML indexes list frames alone.
  size_t PaletteChangeCount() const { return paletteChanges.size(); }
  uint32_t PaletteChangeFrame(size_t index) const { return paletteChanges[index].frame; }
  // False for a chunk that cannot be read; the entries past its end or the table's are left out.
  bool ReadPaletteChange(size_t index, PaletteChange& change) const;

  // Where the bytes come from (a file or memory). Its own name, apart from the BMP decoder's
  // input, so that a program linking both holds two distinct classes.
  class Source;

 private:
  // A chunk found in the file: its id and where its data lies.
  struct Chunk {
    DWORD ckid = 0;
    uint64_t data = 0;
    uint64_t size = 0;
  };
  // A movi list's contents: from after its type code to its end.
  struct Range {
    uint64_t begin;
    uint64_t end;
  };
  struct FrameEntry {
    uint64_t data;
    DWORD size;
  };
  struct PaletteEntry {
    uint32_t frame;
    uint64_t data;
    DWORD size;
  };
  class ChunkWalker;

  void Reset();
  bool Parse();
  bool ReadRiff(uint64_t at, DWORD riffType, uint64_t& end, Chunk& riff);
  bool ParseFirstRiff(const Chunk& riff);
  bool ParseExtensionRiffs(uint64_t at);
  bool ParseHeaderList(const Chunk& list);
  bool ParseStreamList(const Chunk& list, int number);
  bool ParseStreamFormat(const Chunk& strf);
  bool CheckFormat();
  bool ReadBitMasks(const Chunk& strf);
  bool ReadColourTable(const Chunk& strf);
  bool LoadFrames();
  bool LoadSuperIndex();
  bool LoadStandardIndex(const Chunk& index);
  bool LoadOldIndex();
  bool FindOldIndexBase(uint64_t& base);
  bool ScanMovieList(const Range& movi);
  bool AddFrame(uint64_t data, uint64_t size);
  bool AddPaletteChange(uint64_t data, uint64_t size);
  bool IsFrameChunk(DWORD ckid) const { return ckid == frameIds[0] || ckid == frameIds[1]; }
  bool ReadAt(uint64_t offset, void* buffer, size_t size) const;

  std::unique_ptr<Source> source;
  uint64_t fileSize = 0;
  bool videoFound = false;
  DWORD frameIds[2] = {};  // NNdb and NNdc for the video stream's number NN
  DWORD paletteId = 0;     // NNpc
  Chunk superIndex;
  Chunk oldIndex;
  std::vector<Range> movieLists;
  BITMAPINFOHEADER format = {};
  std::vector<RGBQUAD> colours;
  DWORD rate = 0;
  DWORD scale = 0;
  DWORD frameBytes = 0;
  uint64_t rowStride = 0;
  DWORD microSecPerFrame = 0;
  DWORD masks[3] = {};
  std::vector<FrameEntry> frames;
  std::vector<PaletteEntry> paletteChanges;
};

}  // namespace winport
