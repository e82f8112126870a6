#include "declared_format.h"

#include "common/frame_headers.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace {

const DWORD maxInfoHeaderSize = HeaderSize(HeaderKind::v5);

// The fields of the info header (or of the core header, widened); header holds kind's bytes.
void ReadSizeAndDepth(const BYTE* header, HeaderKind kind, DeclaredFormat& format,
                      DWORD& colourUsed) {
  if (HasCoreSizes(kind)) {
    format.width = ReadLe16(header + 4);
    format.rows = ReadLe16(header + 6);
    format.bitCount = ReadLe16(header + 10);
    return;
  }
  LONG height = static_cast<LONG>(ReadLe32(header + 8));
  format.width = static_cast<LONG>(ReadLe32(header + 4));
  format.rows = height < 0 ? static_cast<LONG>(0u - static_cast<DWORD>(height)) : height;
  format.bitCount = ReadLe16(header + 14);
  format.compression = ReadLe32(header + 16);
  colourUsed = ReadLe32(header + 32);
}

// The headers, masks and colour table of a frame, read at once: they are a few hundred bytes at
// the file's start, and one read costs less than one for each part. Every part is checked
// against the bytes the file really has.
struct HeaderBytes {
  BYTE bytes[14 + maxInfoHeaderSize + 16 + maxColourEntries * 4];
  DWORD count = 0;
};

// Masks inside a header of 52 bytes or more, else right after the 40-byte header.
bool ReadMasks(const HeaderBytes& file, const BYTE* header, HeaderKind kind,
               DeclaredFormat& format, DWORD& position) {
  DWORD count = MaskCount(kind, format.compression);
  DWORD after = MaskBytesAfterHeader(kind, format.compression);
  const BYTE* masks = after != 0 ? file.bytes + position : header + 40;
  if (file.count - position < after) return false;
  position += after;
  for (DWORD at = 0; at < count; ++at) format.masks[at] = ReadLe32(masks + 4 * at);
  return true;
}

// As many entries as the header asks for and the room before the pixels holds.
bool ReadColours(const HeaderBytes& file, HeaderKind kind, DWORD colourUsed,
                 DWORD offBits, DeclaredFormat& format, DWORD position) {
  if (format.bitCount > 8) return true;
  DWORD entrySize = HasCoreSizes(kind) ? 3 : 4;
  DWORD entries = static_cast<DWORD>(DeclaredColourEntries(format.bitCount, colourUsed));
  DWORD room = offBits > position ? (offBits - position) / entrySize : 0;
  if (room < entries) entries = room;
  if (entries > maxColourEntries) entries = maxColourEntries;
  if (file.count - position < entries * entrySize) return false;
  format.colours.assign(file.bytes + position, file.bytes + position + entries * entrySize);
  return true;
}

// Rows as stored in the file, from bfOffBits on: a frame cut short of them is refused here, as
// loaders differ in what they make of it (some fill the missing rows with zeros).
bool HoldsDeclaredPixels(const DeclaredFormat& format, DWORD offBits, uint64_t fileSize) {
  bool uncompressed = format.compression == BI_RGB || IsBitFields(format.compression);
  if (!uncompressed || format.width <= 0) return true;  // compressed rows: the loader's to check
  uint64_t stride = RowStride(uint64_t(format.width), format.bitCount);
  return offBits < fileSize && stride * uint64_t(format.rows) <= fileSize - offBits;
}

bool ReadFromFile(HANDLE handle, uint64_t fileSize, DeclaredFormat& format) {
  HeaderBytes file;
  if (!ReadFile(handle, file.bytes, sizeof file.bytes, &file.count, nullptr)) return false;
  const BYTE* fileHeader = file.bytes;
  const BYTE* header = file.bytes + 14;
  if (file.count < 18 || ReadLe16(fileHeader) != bitmapSignature) return false;
  std::optional<HeaderKind> kind = FindHeaderKind(ReadLe32(header));
  if (!kind || file.count - fileHeaderBytes < HeaderSize(*kind)) return false;
  DWORD colourUsed = 0;
  ReadSizeAndDepth(header, *kind, format, colourUsed);
  DWORD position = fileHeaderBytes + HeaderSize(*kind);
  if (!ReadMasks(file, header, *kind, format, position)) return false;
  DWORD offBits = ReadLe32(fileHeader + 10);
  return ReadColours(file, *kind, colourUsed, offBits, format, position) &&
         HoldsDeclaredPixels(format, offBits, fileSize);
}

}  // namespace

bool operator==(const DeclaredFormat& a, const DeclaredFormat& b) {
  return a.width == b.width && a.rows == b.rows && a.bitCount == b.bitCount &&
         a.compression == b.compression && std::memcmp(a.masks, b.masks, sizeof a.masks) == 0 &&
         a.colours == b.colours;
}

bool ReadDeclaredFormat(HANDLE file, const FileState& opened, DeclaredFormat& format) {
  format = DeclaredFormat{};
  return ReadFromFile(file, (uint64_t{opened.sizeHigh} << 32) | opened.sizeLow, format);
}
