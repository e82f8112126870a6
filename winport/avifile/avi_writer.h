// The AVI movie writer behind the AVIFile calls: one uncompressed video stream, AVI 1.0 with an
// idx1 index in the first RIFF, continued as OpenDML AVI 2.0 ('AVIX' RIFFs, ix00 standard
// indexes, an indx super index and dmlh) once a RIFF would pass splitSize.
#pragma once

#include "avi_records.h"
#include "riff_writer.h"

#include <vfw.h>

#include <cstdint>
#include <vector>

namespace winport {

constexpr uint64_t defaultSplitSize = uint64_t{1} << 30;
// A RIFF holds at most splitSize plus one frame (under 2 GiB), so each stays under 4 GiB.
constexpr uint64_t maxSplitSize = uint64_t{1} << 31;
// Room reserved in strl for the super index: one entry per RIFF of the movie.
constexpr DWORD maxSuperIndexEntries = 1024;
// A stream format is a BITMAPINFOHEADER, its masks and at most 256 colours; far more is refused.
constexpr LONG maxFormatSize = 64 * 1024;

class AviWriter {
 public:
  AviWriter() = default;
  ~AviWriter();
  AviWriter(const AviWriter&) = delete;
  AviWriter& operator=(const AviWriter&) = delete;

  // Creates the file or empties it, holding it alone; AVIERR_OK or AVIERR_FILEOPEN.
  HRESULT Create(const char* path);
  void SetStream(const AVISTREAMINFOA& info);
  HRESULT SetFormat(const void* format, LONG size);
  HRESULT WriteFrame(const void* data, LONG bytes, bool keyFrame);
  // Writes the indexes and final headers and closes the file; AVIERR_OK if all of it got there.
  HRESULT Close();
  // Closes the file as it stands, when finishing it could not be done (memory ran out).
  void Abandon();

  bool HasStream() const { return hasStream; }
  LONG FramesWritten() const { return totalFrames; }

  // Tests cross the split with kilobytes; clamped to maxSplitSize.
  uint64_t splitSize = defaultSplitSize;

 private:
  // One frame of the RIFF being written, for its ix00 and (in the first RIFF) idx1.
  struct FrameEntry {
    uint64_t chunkOffset;
    DWORD size;
    DWORD keyFrame;
  };

  void WriteHeaders();
  void WriteStreamList();
  void BeginRiff(DWORD riffType);
  bool NeedsNewRiff(LONG bytes) const;
  void EndRiff();
  void WriteStandardIndex();
  void WriteOldIndex();
  void EndWithoutIndexes(uint64_t moviEnd, size_t lastRiffFrames);
  void PatchHeaders();
  AviMainHeader MainHeader() const;
  AviStreamHeader StreamHeader() const;
  void PatchSuperIndex();

  RiffWriter riff;
  HANDLE file = INVALID_HANDLE_VALUE;
  bool open = false;
  bool hasStream = false;
  AVISTREAMINFOA stream = {};
  std::vector<BYTE> format;
  bool headersWritten = false;

  // Offsets patched at close.
  uint64_t mainHeaderOffset = 0;      // avih's record
  uint64_t streamHeaderOffset = 0;    // strh's record
  uint64_t superIndexOffset = 0;      // the JUNK chunk that becomes indx
  uint64_t extendedHeaderOffset = 0;  // dmlh's record
  uint64_t oldIndexOffset = 0;        // idx1's chunk, once the first RIFF has ended
  // The RIFF being written and its movi list.
  uint64_t riffStart = 0;
  uint64_t moviStart = 0;
  bool inFirstRiff = true;
  // False once the indexes failed to fit at close: avih then says the movie has none.
  bool indexed = true;

  std::vector<FrameEntry> riffFrames;
  std::vector<AviSuperIndexEntry> superIndex;
  LONG totalFrames = 0;
  DWORD firstRiffFrames = 0;
  DWORD largestFrame = 0;
};

}  // namespace winport
