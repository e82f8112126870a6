// The records of an AVI file as they lie on disk (little-endian, packed), shared by the writer
// and the reader. Each names the format version it models.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace winport {

constexpr DWORD FourCc(char a, char b, char c, char d) {
  return static_cast<DWORD>(static_cast<BYTE>(a)) | static_cast<DWORD>(static_cast<BYTE>(b)) << 8 |
         static_cast<DWORD>(static_cast<BYTE>(c)) << 16 |
         static_cast<DWORD>(static_cast<BYTE>(d)) << 24;
}

constexpr DWORD fourccRiff = FourCc('R', 'I', 'F', 'F');
constexpr DWORD fourccList = FourCc('L', 'I', 'S', 'T');
constexpr DWORD fourccJunk = FourCc('J', 'U', 'N', 'K');
constexpr DWORD fourccAvi = FourCc('A', 'V', 'I', ' ');
constexpr DWORD fourccAvix = FourCc('A', 'V', 'I', 'X');
constexpr DWORD fourccHdrl = FourCc('h', 'd', 'r', 'l');
constexpr DWORD fourccAvih = FourCc('a', 'v', 'i', 'h');
constexpr DWORD fourccStrl = FourCc('s', 't', 'r', 'l');
constexpr DWORD fourccStrh = FourCc('s', 't', 'r', 'h');
constexpr DWORD fourccStrf = FourCc('s', 't', 'r', 'f');
constexpr DWORD fourccIndx = FourCc('i', 'n', 'd', 'x');
constexpr DWORD fourccOdml = FourCc('o', 'd', 'm', 'l');
constexpr DWORD fourccDmlh = FourCc('d', 'm', 'l', 'h');
constexpr DWORD fourccMovi = FourCc('m', 'o', 'v', 'i');
constexpr DWORD fourccRec = FourCc('r', 'e', 'c', ' ');
constexpr DWORD fourccIdx1 = FourCc('i', 'd', 'x', '1');
constexpr DWORD fourccVids = FourCc('v', 'i', 'd', 's');
constexpr DWORD fourccDib = FourCc('D', 'I', 'B', ' ');
constexpr DWORD fourccFrameChunk = FourCc('0', '0', 'd', 'b');
constexpr DWORD fourccStdIndexChunk = FourCc('i', 'x', '0', '0');

constexpr DWORD AVIF_HASINDEX = 0x00000010;
constexpr BYTE AVI_INDEX_OF_INDEXES = 0x00;
constexpr BYTE AVI_INDEX_OF_CHUNKS = 0x01;
constexpr DWORD stdIndexNotKeyFrame = 0x80000000u;  // bit 31 of an ix## entry's size

#pragma pack(push, 1)

// Every RIFF chunk starts so; a LIST or RIFF chunk adds its four-character type after it.
struct ChunkHeader {
  DWORD ckid;
  DWORD ckSize;
};

// 'avih': the AVI 1.0 main header.
struct AviMainHeader {
  DWORD dwMicroSecPerFrame;
  DWORD dwMaxBytesPerSec;
  DWORD dwPaddingGranularity;
  DWORD dwFlags;
  DWORD dwTotalFrames;
  DWORD dwInitialFrames;
  DWORD dwStreams;
  DWORD dwSuggestedBufferSize;
  DWORD dwWidth;
  DWORD dwHeight;
  DWORD dwReserved[4];
};

// 'strh': the AVI 1.0 stream header; rcFrame is four 16-bit values on disk.
struct AviStreamHeader {
  DWORD fccType;
  DWORD fccHandler;
  DWORD dwFlags;
  WORD wPriority;
  WORD wLanguage;
  DWORD dwInitialFrames;
  DWORD dwScale;
  DWORD dwRate;
  DWORD dwStart;
  DWORD dwLength;
  DWORD dwSuggestedBufferSize;
  DWORD dwQuality;
  DWORD dwSampleSize;
  int16_t rcLeft;
  int16_t rcTop;
  int16_t rcRight;
  int16_t rcBottom;
};
// Files of the first AVI writers end the stream header before rcFrame.
constexpr size_t shortStreamHeaderSize = offsetof(AviStreamHeader, rcLeft);

// 'idx1' entry: the AVI 1.0 index, one per chunk of the first RIFF's movi list.
struct AviOldIndexEntry {
  DWORD dwChunkId;
  DWORD dwFlags;
  DWORD dwOffset;  // from the 'movi' four-character code, or from the file start in some files
  DWORD dwSize;
};

// 'NNpc' chunk, AVIPALCHANGE of Video for Windows: colours from bFirstEntry on change from the
// frame after the chunk; bNumEntries 0 stands for 256. Then the entries, each red, green, blue
// and flags (PALETTEENTRY), the other way round from a colour table's RGBQUAD.
struct AviPaletteChangeHeader {
  BYTE bFirstEntry;
  BYTE bNumEntries;
  WORD wFlags;
};
static_assert(sizeof(AviPaletteChangeHeader) == 4, "AVIPALCHANGE before its entries");

// 'indx' header: the OpenDML 1.02 super index (AVI_INDEX_OF_INDEXES).
struct AviSuperIndexHeader {
  WORD wLongsPerEntry;  // 4
  BYTE bIndexSubType;
  BYTE bIndexType;
  DWORD nEntriesInUse;
  DWORD dwChunkId;
  DWORD dwReserved[3];
};

// One super index entry: where a standard index chunk lies and how many frames it covers.
struct AviSuperIndexEntry {
  uint64_t qwOffset;  // of the ix## chunk's header
  DWORD dwSize;       // of the whole ix## chunk, header included
  DWORD dwDuration;
};

// 'ix##' header: the OpenDML 1.02 standard index (AVI_INDEX_OF_CHUNKS).
struct AviStdIndexHeader {
  WORD wLongsPerEntry;  // 2
  BYTE bIndexSubType;
  BYTE bIndexType;
  DWORD nEntriesInUse;
  DWORD dwChunkId;
  uint64_t qwBaseOffset;
  DWORD dwReserved;
};

// One standard index entry: the chunk's data offset from qwBaseOffset, and its size.
struct AviStdIndexEntry {
  DWORD dwOffset;
  DWORD dwSize;
};

// 'dmlh': the OpenDML 1.02 extended header.
struct AviExtendedHeader {
  DWORD dwGrandFrames;
  DWORD dwFuture[61];
};

#pragma pack(pop)

static_assert(sizeof(ChunkHeader) == 8, "chunk header is 8 bytes");
static_assert(sizeof(AviMainHeader) == 56, "avih is 56 bytes");
static_assert(offsetof(AviMainHeader, dwTotalFrames) == 16, "dwTotalFrames at 16");
static_assert(offsetof(AviMainHeader, dwWidth) == 32, "dwWidth at 32");
static_assert(sizeof(AviStreamHeader) == 56, "strh is 56 bytes");
static_assert(offsetof(AviStreamHeader, dwScale) == 20, "dwScale at 20");
static_assert(offsetof(AviStreamHeader, dwLength) == 32, "dwLength at 32");
static_assert(offsetof(AviStreamHeader, rcLeft) == 48, "rcFrame at 48");
static_assert(sizeof(AviOldIndexEntry) == 16, "idx1 entry is 16 bytes");
static_assert(sizeof(AviSuperIndexHeader) == 24, "indx header is 24 bytes");
static_assert(sizeof(AviSuperIndexEntry) == 16, "indx entry is 16 bytes");
static_assert(sizeof(AviStdIndexHeader) == 24, "ix## header is 24 bytes");
static_assert(offsetof(AviStdIndexHeader, qwBaseOffset) == 12, "qwBaseOffset at 12");
static_assert(sizeof(AviStdIndexEntry) == 8, "ix## entry is 8 bytes");
static_assert(sizeof(AviExtendedHeader) == 248, "dmlh is 248 bytes");

}  // namespace winport
