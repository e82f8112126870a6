#include "movie_engine.h"

#include "declared_format.h"
#include "movie_capacity.h"

#include "common/file_handle.h"
#include "common/frame_files.h"
#include "common/frame_headers.h"
#include "common/frame_progress.h"
#include "common/frame_sequence.h"
#include "common/messages.h"
#include "common/replaced_output.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vfw.h>

namespace {

// What the loader made of a frame: the bitmap's header, and what a stream format carries behind
// it, the colour masks of a bit-field bitmap or the colour table of one of 8 bits and fewer.
// What the file itself declares is its DeclaredFormat.
struct LoadedFormat {
  BITMAPINFOHEADER header;
  DWORD masks[3];
  RGBQUAD colours[maxColourEntries];
  UINT colourCount = 0;
};

// The frame being written, from its load until its write is over.
struct CurrentFrame {
  HBITMAP bitmap = nullptr;  // null while no frame is held
  void* pixels = nullptr;    // the bitmap's own pixel data, valid until it is deleted
  LoadedFormat loaded;
  DeclaredFormat declared;   // what the file itself says
};

// The movie's handles, each null until the call that makes it succeeds.
struct MovieHandles {
  PAVIFILE file = nullptr;
  PAVISTREAM plain = nullptr;       // the stream in the file, source of the compressed one
  PAVISTREAM compressed = nullptr;  // takes the format and every frame
};

// The AVI file library from a run's first use to its end: AVIFileExit once, after everything
// the run made of it is released.
class AviLibrary {
 public:
  AviLibrary() = default;
  AviLibrary(const AviLibrary&) = delete;
  AviLibrary& operator=(const AviLibrary&) = delete;
  ~AviLibrary() {
    if (used) AVIFileExit();
  }
  void Use() {
    if (!used) AVIFileInit();
    used = true;
  }

 private:
  bool used = false;
};

// Loads one frame file as a device-independent bitmap into frame. Reports a failure itself;
// outOfResources says then whether the platform ran out of memory or descriptors, which says
// nothing of the frame.
bool LoadFrame(const char* name, CurrentFrame& frame, bool& outOfResources);

// Opens the movie in the file replaced made and creates its video stream, described by the
// first frame; what it made stays in movie for the caller to release, also after a failure,
// which it has reported.
bool OpenMovie(int rate, const LoadedFormat& first, AviLibrary& library,
               const ReplacedOutput& replaced, MovieHandles& movie);


const char cantLoad[] = "Error reading input file:";

// The largest stream format: the header and a full colour table.
const size_t maxFormatBytes = sizeof(BITMAPINFOHEADER) + maxColourEntries * sizeof(RGBQUAD);

bool Warn(const char* text) {
  ShowMessage(text, MB_ICONWARNING);
  return false;
}

// What the platform says when it ran out of memory or descriptors: the frame may be sound, and
// a movie cut short there would be no movie of the frames before it.
bool IsResourceError(DWORD error) {
  return error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY ||
         error == ERROR_TOO_MANY_OPEN_FILES;
}

// The platform gives a section's colour table through a device context holding the bitmap;
// false when no context could be had.
bool ReadColourTable(HBITMAP bitmap, WORD bitCount, RGBQUAD* colours, UINT& count) {
  count = 0;
  if (bitCount > 8) return true;
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return false;
  HGDIOBJ previous = SelectObject(dc, bitmap);
  count = GetDIBColorTable(dc, 0, 1u << bitCount, colours);
  SelectObject(dc, previous);
  DeleteDC(dc);
  return true;
}

// A frame's pixel bytes: the loader's count, or the rows' when it leaves the count out, as it
// may for uncompressed bitmaps.
DWORD FrameBytes(const BITMAPINFOHEADER& header) {
  if (header.biSizeImage != 0) return header.biSizeImage;
  DWORD stride =
      static_cast<DWORD>(RowStride(static_cast<DWORD>(header.biWidth), header.biBitCount));
  return stride * static_cast<DWORD>(header.biHeight < 0 ? -header.biHeight : header.biHeight);
}

// The stream format describes the first frame alone: a later frame of another size, depth or
// colour table would be written as data that nothing describes. Both what the file declares
// and what the loader made of it must agree.
bool FitsMovie(const CurrentFrame& frame, const CurrentFrame& first, const char* name) {
  const BITMAPINFOHEADER& header = frame.loaded.header;
  const LoadedFormat& reference = first.loaded;
  bool fits = frame.declared == first.declared && header.biWidth == reference.header.biWidth &&
              header.biHeight == reference.header.biHeight &&
              header.biBitCount == reference.header.biBitCount &&
              header.biCompression == reference.header.biCompression &&
              std::memcmp(frame.loaded.masks, reference.masks, sizeof reference.masks) == 0 &&
              frame.loaded.colourCount == reference.colourCount &&
              std::memcmp(frame.loaded.colours, reference.colours,
                          reference.colourCount * sizeof(RGBQUAD)) == 0;
  if (!fits) ReportFileProblem(cantLoad, name);
  return fits;
}

// A palettized frame whose pixels name colours its table lacks would be shown in whatever
// colours each player picks for them.
bool IndicesWithinTable(const CurrentFrame& frame) {
  const BITMAPINFOHEADER& header = frame.loaded.header;
  WORD bits = header.biBitCount;
  if (bits > 8 || frame.loaded.colourCount >= (1u << bits)) return true;
  DWORD stride = static_cast<DWORD>(RowStride(static_cast<DWORD>(header.biWidth), bits));
  DWORD rows = static_cast<DWORD>(header.biHeight < 0 ? -header.biHeight : header.biHeight);
  const BYTE* pixels = static_cast<const BYTE*>(frame.pixels);
  for (DWORD row = 0; row < rows; ++row) {
    const BYTE* line = pixels + row * stride;
    for (LONG x = 0; x < header.biWidth; ++x) {
      DWORD bit = static_cast<DWORD>(x) * bits;
      UINT index = line[bit / 8] >> (8 - bits - bit % 8) & ((1u << bits) - 1);
      if (index >= frame.loaded.colourCount) return false;
    }
  }
  return true;
}

// The output is checked, and the file the movie goes into made, before any frame is read: an
// output that cannot be written refuses the run at once. The output is never one of the
// frames, which creating it would empty before it is read.
bool CreateMovieFile(const FrameSequence& sequence, int frameCount, const char* outputName,
                     AviLibrary& library, ReplacedOutput& replaced) {
  if (FitsFrameName(outputName) && !OutputIsAFrame(sequence, frameCount, outputName) &&
      replaced.Create(outputName) != INVALID_HANDLE_VALUE) {
    return true;
  }
  library.Use();  // as an open of the output would have
  return Warn("AVIFileOpen failed.");
}

// The most the movie of frameCount frames like the first takes as the platform's library
// writes it: its headers with the stream format, a chunk of each frame, an index entry for each.
uint64_t PlannedMovieBytes(const LoadedFormat& first, int frameCount) {
  const uint64_t headerRoom = 4096;  // the headers, padded to where the frames begin
  const uint64_t chunkHeader = 8, indexHeader = 8, indexEntry = 16;
  uint64_t frame = FrameBytes(first.header);
  uint64_t chunk = chunkHeader + frame + (frame & 1);  // chunks are padded to even lengths
  return headerRoom + maxFormatBytes + indexHeader +
         static_cast<uint64_t>(frameCount) * (chunk + indexEntry);
}

// A movie the platform's library cannot hold whole is refused before its first frame is
// written, as the write that would overflow it would have failed.
bool OpenMovieThatFits(int frameCount, int rate, const LoadedFormat& first,
                       AviLibrary& library, const ReplacedOutput& replaced,
                       MovieHandles& movie) {
  if (PlannedMovieBytes(first, frameCount) > largestMovieBytes) {
    return Warn("AVIStreamWrite failed.");
  }
  return OpenMovie(rate, first, library, replaced, movie);
}

bool WriteFrame(const MovieHandles& movie, int index, const CurrentFrame& frame) {
  HRESULT result = AVIStreamWrite(movie.compressed, index, 1, frame.pixels,
                                  static_cast<LONG>(FrameBytes(frame.loaded.header)),
                                  AVIIF_KEYFRAME, nullptr, nullptr);
  if (result != 0) return Warn("AVIStreamWrite failed.");
  return true;
}

void DeleteFrame(CurrentFrame& frame) {
  if (frame.bitmap != nullptr) DeleteObject(frame.bitmap);
  frame.bitmap = nullptr;
  frame.pixels = nullptr;
}

// How the loop over the frames ended: every frame written; stopped at a frame that could not be
// read or did not fit, after which the frames before it still make a movie; or stopped because
// the movie could not be opened or written, which leaves nothing to keep.
enum class LoopEnd { Finished, StoppedAtFrame, WriteFailed };

// Loads and writes frame after frame; one bitmap at a time, deleted once written. Counts the
// frames written in written.
LoopEnd WriteFrames(const FrameSequence& sequence, int frameCount, int rate,
                    AviLibrary& library, const ReplacedOutput& replaced, MovieHandles& movie,
                    int& written) {
  CurrentFrame frame;
  CurrentFrame first;  // its loaded and declared formats only; its bitmap is frame's
  char name[frameNameBuffer];
  for (int index = 0; index < frameCount; ++index) {
    BuildFrameName(sequence, index, name);
    ShowFrameProgress(index, frameCount, name);
    bool outOfResources = false;
    if (!LoadFrame(name, frame, outOfResources)) {
      return outOfResources ? LoopEnd::WriteFailed : LoopEnd::StoppedAtFrame;
    }
    if (index == 0) {
      first.loaded = frame.loaded;
      first.declared = frame.declared;
    }
    if (index == 0 &&
        !OpenMovieThatFits(frameCount, rate, first.loaded, library, replaced, movie)) {
      DeleteFrame(frame);
      return LoopEnd::WriteFailed;
    }
    if (index > 0 && !FitsMovie(frame, first, name)) {
      DeleteFrame(frame);
      return LoopEnd::StoppedAtFrame;
    }
    bool done = WriteFrame(movie, index, frame);
    DeleteFrame(frame);
    if (!done) return LoopEnd::WriteFailed;
    written = index + 1;
  }
  return LoopEnd::Finished;
}

// The header and what must follow it for a player to read the pixels: without its colour table
// a palettized movie plays in whatever colours the player has at hand, and bit fields mean
// nothing without their masks. The table is always as long as the depth allows, the frames'
// colours first: GStreamer's AVI reader shows frames of a shorter one black.
LONG BuildStreamFormat(const LoadedFormat& first, BYTE* format) {
  BITMAPINFOHEADER header = first.header;
  UINT entries = header.biBitCount <= 8 ? 1u << header.biBitCount : first.colourCount;
  header.biClrUsed = entries;
  std::memcpy(format, &header, sizeof header);
  size_t size = sizeof header;
  if (header.biCompression == BI_BITFIELDS) {
    std::memcpy(format + size, first.masks, sizeof first.masks);
    size += sizeof first.masks;
  } else {
    std::memset(format + size, 0, entries * sizeof(RGBQUAD));
    std::memcpy(format + size, first.colours, first.colourCount * sizeof(RGBQUAD));
    size += entries * sizeof(RGBQUAD);
  }
  return static_cast<LONG>(size);
}

void ReleaseMovie(MovieHandles& movie) {
  if (movie.plain != nullptr) AVIStreamRelease(movie.plain);
  if (movie.compressed != nullptr) AVIStreamRelease(movie.compressed);
  if (movie.file != nullptr) AVIFileRelease(movie.file);
  movie = MovieHandles{};
}

// The bitmap and what the file declares, read while the frame is held open, shared with
// readers alone: no writer can change it meanwhile where the platform keeps writers out, and
// where it cannot (another user's file on Linux), its size and last write must be the same
// before and after.
// The last error tells, after a failure, what the platform said of the step that failed.
bool LoadUnchanged(const char* name, CurrentFrame& frame) {
  SetLastError(ERROR_SUCCESS);
  FileHandle file(CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsOpen()) return false;
  FileState before;
  FileState after;
  bool read = ReadFileState(file.Get(), before) &&
              ReadDeclaredFormat(file.Get(), before, frame.declared);
  if (read) {
    frame.bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, name, IMAGE_BITMAP, 0, 0,
                                                   LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  }
  read = read && frame.bitmap != nullptr && ReadFileState(file.Get(), after) &&
         IsUnchanged(before, after);
  DWORD error = read ? ERROR_SUCCESS : GetLastError();
  file.Close();
  if (!read) DeleteFrame(frame);
  SetLastError(error);
  return read;
}

bool LoadFrame(const char* name, CurrentFrame& frame, bool& outOfResources) {
  outOfResources = false;
  if (!LoadUnchanged(name, frame)) {
    outOfResources = IsResourceError(GetLastError());
    ReportFileProblem(cantLoad, name);
    return false;
  }
  DIBSECTION section;
  std::memset(&section, 0, sizeof section);
  GetObjectA(frame.bitmap, sizeof section, &section);
  frame.loaded.header = section.dsBmih;
  std::memcpy(frame.loaded.masks, section.dsBitfields, sizeof frame.loaded.masks);
  if (section.dsBmih.biCompression != BI_BITFIELDS) {
    std::memset(frame.loaded.masks, 0, sizeof frame.loaded.masks);  // they mean nothing then
  }
  frame.pixels = section.dsBm.bmBits;
  if (!ReadColourTable(frame.bitmap, section.dsBmih.biBitCount, frame.loaded.colours,
                       frame.loaded.colourCount)) {
    DeleteFrame(frame);
    outOfResources = true;  // no context for the colour table: the system is short of objects
    ReportFileProblem(cantLoad, name);
    return false;
  }
  if (!IndicesWithinTable(frame)) {
    DeleteFrame(frame);
    ReportFileProblem(cantLoad, name);
    return false;
  }
  return true;
}

// The library opens the movie by name: the file made for it, which the run holds open for
// writing, shared with the library, until it is moved or deleted.
bool OpenMovieFile(const ReplacedOutput& replaced, MovieHandles& movie) {
  if (AVIFileOpenA(&movie.file, replaced.WrittenName(), OF_WRITE | OF_CREATE, nullptr) != 0) {
    return Warn("AVIFileOpen failed.");
  }
  replaced.Hide();
  return true;
}

bool OpenMovie(int rate, const LoadedFormat& first, AviLibrary& library,
               const ReplacedOutput& replaced, MovieHandles& movie) {
  library.Use();
  if (!OpenMovieFile(replaced, movie)) return false;
  AVISTREAMINFOA info;
  std::memset(&info, 0, sizeof info);
  info.fccType = streamtypeVIDEO;
  info.dwScale = 1;
  info.dwRate = static_cast<DWORD>(rate);
  info.dwSuggestedBufferSize = first.header.biSizeImage;
  SetRect(&info.rcFrame, 0, 0, first.header.biWidth, first.header.biHeight);
  if (AVIFileCreateStreamA(movie.file, &movie.plain, &info) != 0) {
    return Warn("AVIFileCreateStream failed.");
  }
  AVICOMPRESSOPTIONS options;
  std::memset(&options, 0, sizeof options);
  options.fccHandler = comptypeDIB;
  options.dwFlags = AVICOMPRESSF_VALID;
  if (AVIMakeCompressedStream(&movie.compressed, movie.plain, &options, nullptr) != 0) {
    return Warn("AVIMakeCompressedStream failed.");
  }
  BYTE format[maxFormatBytes];
  LONG formatSize = BuildStreamFormat(first, format);
  if (AVIStreamSetFormat(movie.compressed, 0, format, formatSize) != 0) {
    return Warn("AVIStreamSetFormat failed.");
  }
  return true;
}

int JoinMovieOrThrow(const char* firstName, const char* outputName, int frameCount, int rate) {
  FrameSequence sequence = ParseFrameSequence(firstName);
  if (!FitsFrameName(firstName)) {
    ReportFileProblem(cantLoad, firstName);  // no frame name can be built from it
    return 0;
  }
  LoopEnd end = LoopEnd::WriteFailed;
  {
    AviLibrary library;  // declared first, so that it ends last
    ReplacedOutput replaced;
    MovieHandles movie;
    int written = 0;
    if (CreateMovieFile(sequence, frameCount, outputName, library, replaced)) {
      end = WriteFrames(sequence, frameCount, rate, library, replaced, movie, written);
    }
    ReleaseMovie(movie);
    // The movie is closed like a finished one after a later frame failed, and scripts that
    // count more frames than they have rely on it; with no frame it would be a stub. A movie
    // whose writing failed is no movie of the frames before: the output stays as it was.
    bool keeps = end == LoopEnd::Finished || (end == LoopEnd::StoppedAtFrame && written > 0);
    if (keeps && !replaced.Flush()) {
      if (end == LoopEnd::Finished) Warn("AVIStreamWrite failed.");
      end = LoopEnd::WriteFailed;
    } else if (keeps && !replaced.Replace()) {
      if (end == LoopEnd::Finished) Warn("AVIFileOpen failed.");
      end = LoopEnd::WriteFailed;
    }
  }
  if (end != LoopEnd::Finished) return 0;
  ShowMessage("Done.", MB_OK);
  return 1;
}

}  // namespace

// Memory that runs out where no step expected it is a failed write: the movie's file is
// deleted on the way out, and nothing is thrown past the engine.
int JoinMovie(const char* firstName, const char* outputName, int frameCount, int rate) {
  try {
    return JoinMovieOrThrow(firstName, outputName, frameCount, rate);
  } catch (const std::bad_alloc&) {
    Warn("AVIStreamWrite failed.");
    return 0;
  }
}
