#include "frame_format.h"

#include <cstdint>
#include <cstring>

namespace {

const WORD bitmapSignature = 0x4D42;  // "BM"
const DWORD coreHeaderSize = 12;      // OS/2 1.x: 16-bit sizes, RGB triples in the table
const DWORD largestHeaderSize = 124;  // BITMAPV5HEADER
const DWORD biAlphaBitfields = 6;     // BI_ALPHABITFIELDS, written by some Windows CE tools
const DWORD largestTable = 256;       // entries an 8-bit frame can index

DWORD Get32(const BYTE* at) {
  return DWORD{at[0]} | DWORD{at[1]} << 8 | DWORD{at[2]} << 16 | DWORD{at[3]} << 24;
}

WORD Get16(const BYTE* at) { return static_cast<WORD>(at[0] | at[1] << 8); }

// The fields of the info header (or of the core header, widened); header holds headerSize bytes.
void ReadSizeAndDepth(const BYTE* header, DWORD headerSize, DeclaredFormat& format,
                      DWORD& colourUsed) {
  if (headerSize == coreHeaderSize) {
    format.width = Get16(header + 4);
    format.rows = Get16(header + 6);
    format.bitCount = Get16(header + 10);
    return;
  }
  LONG height = static_cast<LONG>(Get32(header + 8));
  format.width = static_cast<LONG>(Get32(header + 4));
  format.rows = height < 0 ? static_cast<LONG>(0u - static_cast<DWORD>(height)) : height;
  format.bitCount = Get16(header + 14);
  format.compression = Get32(header + 16);
  colourUsed = Get32(header + 32);
}

bool IsBitFields(DWORD compression) {
  return compression == BI_BITFIELDS || compression == biAlphaBitfields;
}

// The headers, masks and colour table of a frame, read at once: they are a few hundred bytes at
// the file's start, and one read costs less than one for each part. Every part is checked
// against the bytes the file really has.
struct HeaderBytes {
  BYTE bytes[14 + largestHeaderSize + 16 + largestTable * 4];
  DWORD count = 0;
};

// Masks inside a header of 52 bytes or more, else right after the 40-byte header.
bool ReadMasks(const HeaderBytes& file, const BYTE* header, DWORD headerSize,
               DeclaredFormat& format, DWORD& position) {
  if (!IsBitFields(format.compression)) return true;
  DWORD count = format.compression == biAlphaBitfields || headerSize >= 56 ? 4 : 3;
  const BYTE* masks = header + 40;
  if (headerSize < 52) {
    if (file.count - position < 4 * count) return false;
    masks = file.bytes + position;
    position += 4 * count;
  }
  for (DWORD at = 0; at < count; ++at) format.masks[at] = Get32(masks + 4 * at);
  return true;
}

// As many entries as the header asks for and the room before the pixels holds.
bool ReadColours(const HeaderBytes& file, DWORD headerSize, DWORD colourUsed, DWORD offBits,
                 DeclaredFormat& format, DWORD position) {
  if (format.bitCount > 8) return true;
  DWORD entrySize = headerSize == coreHeaderSize ? 3 : 4;
  DWORD entries = DWORD{1} << format.bitCount;
  if (colourUsed != 0 && colourUsed < entries) entries = colourUsed;
  DWORD room = offBits > position ? (offBits - position) / entrySize : 0;
  if (room < entries) entries = room;
  if (entries > largestTable) entries = largestTable;
  if (file.count - position < entries * entrySize) return false;
  format.colours.assign(file.bytes + position, file.bytes + position + entries * entrySize);
  return true;
}

// Rows as stored in the file, from bfOffBits on: a frame cut short of them is refused here, as
// loaders differ in what they make of it (some fill the missing rows with zeros).
bool HoldsDeclaredPixels(const DeclaredFormat& format, DWORD offBits, uint64_t fileSize) {
  bool uncompressed = format.compression == BI_RGB || IsBitFields(format.compression);
  if (!uncompressed || format.width <= 0) return true;  // compressed rows: the loader's to check
  uint64_t stride = (uint64_t(format.width) * format.bitCount + 31) / 32 * 4;
  return offBits < fileSize && stride * uint64_t(format.rows) <= fileSize - offBits;
}

int ReadFromFile(HANDLE handle, uint64_t fileSize, DeclaredFormat& format) {
  HeaderBytes file;
  if (!ReadFile(handle, file.bytes, sizeof file.bytes, &file.count, nullptr)) return 0;
  const BYTE* fileHeader = file.bytes;
  const BYTE* header = file.bytes + 14;
  if (file.count < 18 || Get16(fileHeader) != bitmapSignature) return 0;
  DWORD headerSize = Get32(header);
  if (headerSize != coreHeaderSize && (headerSize < 40 || headerSize > largestHeaderSize)) return 0;
  if (file.count - 14 < headerSize) return 0;
  DWORD colourUsed = 0;
  ReadSizeAndDepth(header, headerSize, format, colourUsed);
  DWORD position = 14 + headerSize;
  if (!ReadMasks(file, header, headerSize, format, position)) return 0;
  DWORD offBits = Get32(fileHeader + 10);
  return ReadColours(file, headerSize, colourUsed, offBits, format, position) &&
         HoldsDeclaredPixels(format, offBits, fileSize);
}

}  // namespace

bool operator==(const DeclaredFormat& a, const DeclaredFormat& b) {
  return a.width == b.width && a.rows == b.rows && a.bitCount == b.bitCount &&
         a.compression == b.compression && std::memcmp(a.masks, b.masks, sizeof a.masks) == 0 &&
         a.colours == b.colours;
}

int ReadDeclaredFormat(HANDLE file, const FileState& opened, DeclaredFormat& format) {
  format = DeclaredFormat{};
  return ReadFromFile(file, (uint64_t{opened.sizeHigh} << 32) | opened.sizeLow, format);
}
