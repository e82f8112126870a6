#include "avi_writer.h"

#include "winport/kernel/file_descriptors.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace winport {
namespace {

DWORD Clamp32(uint64_t value) { return static_cast<DWORD>(std::min<uint64_t>(value, UINT32_MAX)); }

int16_t Clamp16(LONG value) {
  return static_cast<int16_t>(std::clamp<LONG>(value, INT16_MIN, INT16_MAX));
}

}  // namespace

AviWriter::~AviWriter() {
  if (!open) return;
  try {
    Close();
  } catch (const std::bad_alloc&) {
    Abandon();
  }
}

// Shared for reading and writing, as the platform's library opens a movie: a program that made
// the file and holds it open for writing lets the library in, and one that holds it alone keeps
// it out before anything is emptied.
HRESULT AviWriter::Create(const char* path) {
  file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return AVIERR_FILEOPEN;
  riff.Attach(DescriptorOf(file));
  open = true;
  return AVIERR_OK;
}

void AviWriter::Abandon() {
  if (!open) return;
  CloseHandle(file);
  file = INVALID_HANDLE_VALUE;
  open = false;
}

void AviWriter::SetStream(const AVISTREAMINFOA& info) {
  stream = info;
  hasStream = true;
}

HRESULT AviWriter::SetFormat(const void* data, LONG size) {
  if (data == nullptr || size <= 0) return AVIERR_BADPARAM;
  if (size > maxFormatSize) return AVIERR_BADSIZE;
  if (size < static_cast<LONG>(sizeof(BITMAPINFOHEADER))) return AVIERR_BADFORMAT;
  // strf is written with the first frame; a later change of format is not provided for.
  if (headersWritten) return AVIERR_UNSUPPORTED;
  const BYTE* bytes = static_cast<const BYTE*>(data);
  format.assign(bytes, bytes + size);
  return AVIERR_OK;
}

HRESULT AviWriter::WriteFrame(const void* data, LONG bytes, bool keyFrame) {
  if (!open) return AVIERR_BADHANDLE;
  if (format.empty()) return AVIERR_BADFORMAT;
  if (!headersWritten) {
    WriteHeaders();
  } else if (NeedsNewRiff(bytes)) {
    // The RIFF being ended takes one super index entry and the new one another.
    if (superIndex.size() + 2 > maxSuperIndexEntries) return AVIERR_FILEWRITE;
    EndRiff();
    BeginRiff(fourccAvix);
  }
  if (riff.Failed()) return AVIERR_FILEWRITE;
  uint64_t at = riff.Position();
  riff.WriteChunk(fourccFrameChunk, data, static_cast<size_t>(bytes));
  if (riff.Failed()) {
    riff.Truncate(at);  // no partial chunk stays behind the frames already written
    return AVIERR_FILEWRITE;
  }
  riffFrames.push_back({at, static_cast<DWORD>(bytes), keyFrame ? 1u : 0u});
  ++totalFrames;
  largestFrame = std::max(largestFrame, static_cast<DWORD>(bytes));
  return AVIERR_OK;
}

HRESULT AviWriter::Close() {
  if (!open) return AVIERR_BADHANDLE;
  if (!headersWritten) WriteHeaders();
  riff.Flush();  // the headers of a movie without frames, which no frame took along
  bool written = !riff.Failed();
  uint64_t moviEnd = riff.Position();
  size_t lastRiffFrames = riffFrames.size();
  EndRiff();
  riff.Flush();  // whether the indexes fit decides how the movie ends
  if (written && riff.Failed()) {
    // AVIFileRelease cannot report this, so the movie must stay whole without its indexes.
    EndWithoutIndexes(moviEnd, lastRiffFrames);
    written = false;
  }
  PatchHeaders();
  riff.Flush();
  if (riff.Failed()) written = false;
  CloseHandle(file);
  file = INVALID_HANDLE_VALUE;
  open = false;
  return written ? AVIERR_OK : AVIERR_FILEWRITE;
}

// The indexes did not fit (a full disk): everything after the last frame goes, and only sizes
// and headers already on disk are patched, which needs no new space. Readers then find the
// frames by walking the movi lists.
void AviWriter::EndWithoutIndexes(uint64_t moviEnd, size_t lastRiffFrames) {
  if (!riff.Truncate(moviEnd)) return;
  riff.EndChunk(moviStart);
  riff.EndChunk(riffStart);
  if (inFirstRiff) firstRiffFrames = static_cast<DWORD>(lastRiffFrames);
  // An idx1 of a first RIFF ended earlier covers only that RIFF: without the super index it
  // would hide the frames after it, so it becomes JUNK in place.
  if (!inFirstRiff && oldIndexOffset != 0)
    riff.Patch(oldIndexOffset, &fourccJunk, sizeof fourccJunk);
  indexed = false;
}

void AviWriter::WriteHeaders() {
  riffStart = riff.BeginList(fourccRiff, fourccAvi);
  uint64_t headerList = riff.BeginList(fourccList, fourccHdrl);
  uint64_t mainHeader = riff.BeginChunk(fourccAvih);
  mainHeaderOffset = riff.Position();
  AviMainHeader main = MainHeader();
  riff.Write(&main, sizeof main);
  riff.EndChunk(mainHeader);
  if (hasStream) WriteStreamList();
  uint64_t odml = riff.BeginList(fourccList, fourccOdml);
  uint64_t extendedHeader = riff.BeginChunk(fourccDmlh);
  extendedHeaderOffset = riff.Position();
  AviExtendedHeader extended = {};
  riff.Write(&extended, sizeof extended);
  riff.EndChunk(extendedHeader);
  riff.EndChunk(odml);
  riff.EndChunk(headerList);
  moviStart = riff.BeginList(fourccList, fourccMovi);
  headersWritten = true;
}

void AviWriter::WriteStreamList() {
  uint64_t streamList = riff.BeginList(fourccList, fourccStrl);
  uint64_t streamHeader = riff.BeginChunk(fourccStrh);
  streamHeaderOffset = riff.Position();
  AviStreamHeader header = StreamHeader();
  riff.Write(&header, sizeof header);
  riff.EndChunk(streamHeader);
  uint64_t streamFormat = riff.BeginChunk(fourccStrf);
  riff.Write(format.data(), format.size());
  riff.EndChunk(streamFormat);
  // JUNK until close, so that a movie cut short by a crash holds no half-written index.
  superIndexOffset = riff.BeginChunk(fourccJunk);
  std::vector<BYTE> room(sizeof(AviSuperIndexHeader) +
                         maxSuperIndexEntries * sizeof(AviSuperIndexEntry));
  riff.Write(room.data(), room.size());
  riff.EndChunk(superIndexOffset);
  riff.EndChunk(streamList);
}

void AviWriter::BeginRiff(DWORD riffType) {
  riffStart = riff.BeginList(fourccRiff, riffType);
  moviStart = riff.BeginList(fourccList, fourccMovi);
  inFirstRiff = riffType == fourccAvi;
}

bool AviWriter::NeedsNewRiff(LONG bytes) const {
  if (riffFrames.empty()) return false;
  uint64_t frames = riffFrames.size() + 1;
  uint64_t indexes =
      sizeof(ChunkHeader) + sizeof(AviStdIndexHeader) + frames * sizeof(AviStdIndexEntry);
  if (inFirstRiff) indexes += sizeof(ChunkHeader) + frames * sizeof(AviOldIndexEntry);
  uint64_t chunk = sizeof(ChunkHeader) + static_cast<uint64_t>(bytes) + (bytes & 1);
  uint64_t projected = riff.Position() - riffStart + chunk + indexes;
  return projected > std::min(splitSize, maxSplitSize);
}

void AviWriter::EndRiff() {
  if (!riffFrames.empty()) WriteStandardIndex();
  riff.EndChunk(moviStart);
  if (inFirstRiff) {
    WriteOldIndex();
    firstRiffFrames = static_cast<DWORD>(riffFrames.size());
  }
  riff.EndChunk(riffStart);
  riffFrames.clear();
}

void AviWriter::WriteStandardIndex() {
  uint64_t start = riff.BeginChunk(fourccStdIndexChunk);
  DWORD count = static_cast<DWORD>(riffFrames.size());
  AviStdIndexHeader header = {2, 0, AVI_INDEX_OF_CHUNKS, count, fourccFrameChunk, moviStart, 0};
  riff.Write(&header, sizeof header);
  std::vector<AviStdIndexEntry> entries;
  entries.reserve(riffFrames.size());
  for (const FrameEntry& frame : riffFrames) {
    DWORD offset = static_cast<DWORD>(frame.chunkOffset + sizeof(ChunkHeader) - moviStart);
    entries.push_back({offset, frame.size | (frame.keyFrame ? 0 : stdIndexNotKeyFrame)});
  }
  riff.Write(entries.data(), entries.size() * sizeof(AviStdIndexEntry));
  riff.EndChunk(start);
  superIndex.push_back({start, static_cast<DWORD>(riff.Position() - start), count});
}

void AviWriter::WriteOldIndex() {
  uint64_t start = riff.BeginChunk(fourccIdx1);
  oldIndexOffset = start;
  // Offsets count from the movi list's type code, as AVI 1.0 readers expect.
  uint64_t base = moviStart + sizeof(ChunkHeader);
  std::vector<AviOldIndexEntry> entries;
  entries.reserve(riffFrames.size());
  for (const FrameEntry& frame : riffFrames) {
    DWORD flags = frame.keyFrame ? DWORD{AVIIF_KEYFRAME} : 0;  // idx1 takes the call's flags
    entries.push_back(
        {fourccFrameChunk, flags, static_cast<DWORD>(frame.chunkOffset - base), frame.size});
  }
  riff.Write(entries.data(), entries.size() * sizeof(AviOldIndexEntry));
  riff.EndChunk(start);
}

void AviWriter::PatchHeaders() {
  AviMainHeader main = MainHeader();
  riff.Patch(mainHeaderOffset, &main, sizeof main);
  if (hasStream) {
    AviStreamHeader header = StreamHeader();
    riff.Patch(streamHeaderOffset, &header, sizeof header);
    PatchSuperIndex();
  }
  AviExtendedHeader extended = {};
  extended.dwGrandFrames = static_cast<DWORD>(totalFrames);
  riff.Patch(extendedHeaderOffset, &extended, sizeof extended);
}

AviMainHeader AviWriter::MainHeader() const {
  AviMainHeader main = {};
  uint64_t rate = stream.dwRate, scale = stream.dwScale;
  if (rate != 0) main.dwMicroSecPerFrame = Clamp32((1000000 * scale + rate / 2) / rate);
  if (scale != 0) main.dwMaxBytesPerSec = Clamp32(largestFrame * rate / scale);
  main.dwFlags = indexed ? AVIF_HASINDEX : 0;
  // OpenDML: the main header counts the first RIFF, the one idx1 covers; dmlh counts them all.
  main.dwTotalFrames = firstRiffFrames;
  main.dwStreams = hasStream ? 1 : 0;
  main.dwSuggestedBufferSize = largestFrame;
  if (format.size() >= sizeof(BITMAPINFOHEADER)) {
    BITMAPINFOHEADER header;
    std::memcpy(&header, format.data(), sizeof header);
    main.dwWidth = static_cast<DWORD>(header.biWidth);
    main.dwHeight = Clamp32(static_cast<uint64_t>(std::abs(int64_t{header.biHeight})));
  }
  return main;
}

AviStreamHeader AviWriter::StreamHeader() const {
  AviStreamHeader header = {};
  header.fccType = fourccVids;
  header.fccHandler = fourccDib;  // the compressed stream's handler: frames stay DIBs
  header.wPriority = stream.wPriority;
  header.wLanguage = stream.wLanguage;
  header.dwScale = stream.dwScale;
  header.dwRate = stream.dwRate;
  header.dwStart = stream.dwStart;
  header.dwLength = static_cast<DWORD>(totalFrames);
  header.dwSuggestedBufferSize = largestFrame != 0 ? largestFrame : stream.dwSuggestedBufferSize;
  header.dwQuality = stream.dwQuality;
  // On disk the frame rectangle is four 16-bit values.
  header.rcLeft = Clamp16(stream.rcFrame.left);
  header.rcTop = Clamp16(stream.rcFrame.top);
  header.rcRight = Clamp16(stream.rcFrame.right);
  header.rcBottom = Clamp16(stream.rcFrame.bottom);
  return header;
}

void AviWriter::PatchSuperIndex() {
  if (superIndex.empty() || !indexed) return;  // the room stays JUNK
  DWORD room = sizeof(AviSuperIndexHeader) + maxSuperIndexEntries * sizeof(AviSuperIndexEntry);
  ChunkHeader chunk = {fourccIndx, room};
  AviSuperIndexHeader header = {
      4, 0, AVI_INDEX_OF_INDEXES, static_cast<DWORD>(superIndex.size()), fourccFrameChunk, {}};
  std::vector<BYTE> bytes(sizeof chunk + sizeof header);
  std::memcpy(bytes.data(), &chunk, sizeof chunk);
  std::memcpy(bytes.data() + sizeof chunk, &header, sizeof header);
  const BYTE* entries = reinterpret_cast<const BYTE*>(superIndex.data());
  bytes.insert(bytes.end(), entries, entries + superIndex.size() * sizeof(AviSuperIndexEntry));
  riff.Patch(superIndexOffset, bytes.data(), bytes.size());
}

}  // namespace winport
