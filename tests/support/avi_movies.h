// Movies written through the AVIFile calls exactly as the movie engine makes them, and where the
// chunks and fields of such a movie lie, for fixtures that read or break them.
#pragma once

#include "support/little_endian.h"

#include <vfw.h>
#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// A bottom-up (height > 0) or top-down header of a BI_RGB frame, biSizeImage its rows.
BITMAPINFOHEADER HeaderOf(LONG width, LONG height, WORD bits, DWORD colours = 0);

// A frame whose every byte depends on its place and the frame number; row padding stays zero,
// as a DIB section has it.
Bytes PatternFrame(const BITMAPINFOHEADER& header, int frame);

// A grey-ish ramp whose channels all differ, so that a colour read from the wrong place shows.
std::vector<RGBQUAD> GreyRamp(int count);

// A movie made with the calls, in the order and with the arguments of the movie engine.
struct EngineMovie {
  BITMAPINFOHEADER header;
  std::vector<RGBQUAD> palette;  // sent behind the header in the stream format: colours or masks
  DWORD rate = 25;
  std::vector<Bytes> frames;
};

// The stream format: the header, then the palette.
Bytes FormatOf(const EngineMovie& movie);

// Writes count frames in the movie's format, each put into pixels by fill(frame number, pixels)
// just before it is written, so that a movie of gigabytes needs one frame's memory. Every call
// is expected to succeed.
void WriteMovieFrames(const std::string& path, const EngineMovie& movie, int count,
                      const std::function<void(int, Bytes&)>& fill);
// Writes the movie's frames.
void WriteEngineMovie(const std::string& path, const EngineMovie& movie);

// ---- palette changes ---------------------------------------------------------------------------

// A chunk with its pad byte; a list (or RIFF) of listType holding body.
Bytes RiffChunk(const char* id, const Bytes& data);
Bytes RiffList(const char* type, const char* listType, const Bytes& body);

// The colour of entry i in palette number n: 0 is the stream format's table, n > 0 the n-th
// change's; entries and palettes differ.
RGBQUAD PaletteColour(int n, int i);
// A '00pc' chunk's data as Video for Windows writes it (AVIPALCHANGE): first entry, count (0
// stands for 256), flags, then entries of red, green, blue and flags; entries from first on in
// palette n's colours, as many as given, whatever count says.
Bytes PaletteChangeChunk(int first, int count, int entries, int n);
// An 8-bit movie of 16x16 whose every frame holds each index once (row y from the top, column
// x: index 16 * y + x), at 10 frames a second, with changes[k] as a '00pc' after frame k; listed
// in idx1 beside the frames, or with no index at all.
Bytes PaletteChangeMovie(const std::vector<Bytes>& changes, bool indexed);

// ---- RIFF chunks -------------------------------------------------------------------------------

std::string FourCcAt(const Bytes& bytes, size_t at);
void SetFourCc(Bytes& bytes, size_t at, const char* code);
// Where the four-character code first appears at or after from; fails the test if nowhere.
size_t FindFourCc(const Bytes& bytes, const char* code, size_t from = 0);

// Where the chunks of a movie that WriteEngineMovie writes begin (their codes): RIFF 'AVI ',
// LIST hdrl, avih, LIST strl, strh, strf, indx with room for an entry per RIFF, LIST odml, dmlh,
// then LIST movi and its first frame. The headers take the same room in every movie but for
// the stream format's colour table or masks, formatExtra bytes, which move every chunk after
// strf.
struct OurMovieLayout {
  explicit OurMovieLayout(size_t formatExtra = 0)
      : indx(212 + formatExtra),
        odml(16628 + formatExtra),
        dmlh(16640 + formatExtra),
        movi(16896 + formatExtra),
        firstFrame(16908 + formatExtra) {}
  size_t hdrl = 12, avih = 24, strl = 88, strh = 100, strf = 164;
  size_t indx, odml, dmlh, movi, firstFrame;
};

// Fields of the chunks' records as the AVI 1.0 and OpenDML layouts define them, as offsets from
// the chunk's code: the chunk's size follows its code, its data the size.
constexpr size_t chunkSizeAt = 4;
constexpr size_t chunkDataAt = 8;
constexpr size_t listTypeAt = 8;  // a RIFF's or LIST's own code, first in its data

struct MainAviHeaderFields {  // avih
  size_t dwMicroSecPerFrame = 8, dwFlags = 20, dwTotalFrames = 24;
};
struct AviStreamHeaderFields {  // strh
  size_t fccType = 8, fccHandler = 12, dwRate = 32, dwLength = 40;
};
struct StreamFormatFields {  // strf: a BITMAPINFOHEADER
  size_t biSize = 8, biWidth = 12, biHeight = 16, biBitCount = 22, biCompression = 24,
         biClrUsed = 40, colours = 48;
};
struct SuperIndexFields {  // indx (AVISUPERINDEX) and its first entry
  size_t wLongsPerEntry = 8, nEntriesInUse = 12, dwChunkId = 16, qwOffset = 32, dwSize = 40,
         dwDuration = 44;
};
struct StandardIndexFields {  // ix00 (AVISTDINDEX) and its first entry
  size_t wLongsPerEntry = 8, nEntriesInUse = 12, dwChunkId = 16, qwBaseOffset = 20,
         dwOffset = 32, dwSize = 36;
};
struct OldIndexFields {  // idx1: the first AVIINDEXENTRY, each entry 16 bytes
  size_t ckid = 8, dwFlags = 12, dwChunkOffset = 16, dwChunkLength = 20, entrySize = 16;
};
struct ExtendedHeaderFields {  // dmlh
  size_t dwTotalFrames = 8;
};
constexpr MainAviHeaderFields avihAt{};
constexpr AviStreamHeaderFields strhAt{};
constexpr StreamFormatFields strfAt{};
constexpr SuperIndexFields indxAt{};
constexpr StandardIndexFields ix00At{};
constexpr OldIndexFields idx1At{};
constexpr ExtendedHeaderFields dmlhAt{};

static_assert(StreamFormatFields{}.biWidth == chunkDataAt + offsetof(BITMAPINFOHEADER, biWidth));
static_assert(StreamFormatFields{}.biBitCount ==
              chunkDataAt + offsetof(BITMAPINFOHEADER, biBitCount));
static_assert(StreamFormatFields{}.biCompression ==
              chunkDataAt + offsetof(BITMAPINFOHEADER, biCompression));
