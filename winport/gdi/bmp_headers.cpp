// The header stages of the decoder: file header, info header (the versions the platform reads),
// the section plan with all its size checks, and the colour table.
#include "bmp_layout.h"
#include "byte_source.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace winport {

namespace {

bool IsMaskUsable(DWORD mask, WORD bitCount) {
  if (bitCount == 16 && mask > 0xFFFF) return false;
  if (mask == 0) return true;
  DWORD low = mask & (~mask + 1);
  DWORD run = mask + low;  // a contiguous mask carries out into a single bit, or to zero
  return (run & (run - 1)) == 0;
}

bool AreMasksUsable(const InfoHeaderMasks& masks, WORD bitCount) {
  return IsMaskUsable(masks.redMask, bitCount) && IsMaskUsable(masks.greenMask, bitCount) &&
         IsMaskUsable(masks.blueMask, bitCount);
}

bool Is555(const InfoHeaderMasks& masks) {
  return masks.redMask == 0x7C00 && masks.greenMask == 0x03E0 && masks.blueMask == 0x001F;
}

// The core header's sizes are unsigned 16-bit: a core file is always bottom-up.
void ReadCoreFields(const uint8_t* header, DeclaredBitmap& declared) {
  CoreHeader core;
  std::memcpy(&core, header, sizeof core);  // little-endian on disk, as on every host of ours
  declared.width = core.bcWidth;
  declared.height = core.bcHeight;
  declared.planes = core.bcPlanes;
  declared.bitCount = core.bcBitCount;
}

void ReadInfoFields(const uint8_t* header, DeclaredBitmap& declared) {
  declared.width = static_cast<LONG>(ReadLe32(header + 4));
  declared.height = static_cast<LONG>(ReadLe32(header + 8));
  declared.planes = ReadLe16(header + 12);
  declared.bitCount = ReadLe16(header + 14);
  declared.compression = ReadLe32(header + 16);
  declared.xPelsPerMeter = static_cast<LONG>(ReadLe32(header + 24));
  declared.yPelsPerMeter = static_cast<LONG>(ReadLe32(header + 28));
  declared.clrUsed = ReadLe32(header + 32);
}

void ReadMaskFields(const uint8_t* masks, DeclaredBitmap& declared) {
  declared.masks.redMask = ReadLe32(masks);
  declared.masks.greenMask = ReadLe32(masks + 4);
  declared.masks.blueMask = ReadLe32(masks + 8);
}

// The headers the platform's loader reads (PlatformLoads), so here too.
bool IsKnownHeaderSize(DWORD size) {
  std::optional<HeaderKind> kind = FindHeaderKind(size);
  return kind && PlatformLoads(*kind);
}

bool PlanUncompressed(WORD bits, SectionPlan& plan) {
  if (bits == 1 || bits == 4) plan.conversion = PixelConversion::ExpandIndices;
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool PlanBitfields(const InfoHeaderMasks& masks, WORD bits, SectionPlan& plan) {
  if ((bits != 16 && bits != 32) || !AreMasksUsable(masks, bits)) return false;
  if (bits == 32) {
    plan.conversion = PixelConversion::Masks32ToBgrx;
  } else {
    plan.conversion = Is555(masks) ? PixelConversion::Copy : PixelConversion::Masks16To24;
  }
  return true;
}

bool PlanConversion(const DeclaredBitmap& declared, SectionPlan& plan) {
  WORD bits = declared.bitCount;
  switch (declared.compression) {
    case BI_RGB: return PlanUncompressed(bits, plan);
    case BI_BITFIELDS: return PlanBitfields(declared.masks, bits, plan);
    case BI_RLE8: plan.conversion = PixelConversion::Rle8; return bits == 8;
    case BI_RLE4: plan.conversion = PixelConversion::Rle4; return bits == 4;
    default: return false;  // BI_JPEG and BI_PNG are for printers, not for frames
  }
}

WORD SectionBitCount(const SectionPlan& plan, WORD fileBits) {
  switch (plan.conversion) {
    case PixelConversion::ExpandIndices: case PixelConversion::Rle8:
    case PixelConversion::Rle4: return 8;
    case PixelConversion::Masks16To24: return 24;
    case PixelConversion::Masks32ToBgrx: return 32;
    default: return fileBits;
  }
}

bool IsCompressed(const SectionPlan& plan) {
  return plan.conversion == PixelConversion::Rle8 || plan.conversion == PixelConversion::Rle4;
}

bool PixelDataFits(const DeclaredBitmap& declared, const SectionPlan& plan,
                   uint64_t fileLength) {
  if (declared.offBits < declared.tableOffset || declared.offBits >= fileLength) return false;
  uint64_t available = fileLength - declared.offBits;
  if (!IsCompressed(plan)) return plan.fileStride * uint64_t(plan.rows) <= available;
  // Before allocating, the whole rest of the file is the most the codes can consume; the
  // decoder checks again against what they did consume.
  return plan.sectionBytes <= maxRleSectionBytes &&
         plan.sectionBytes <= std::max(rleFreeBytes, available * maxRleExpansion);
}

}  // namespace

bool ReadFileHeader(ByteSource& source, DeclaredBitmap& declared) {
  uint8_t header[fileHeaderBytes];
  if (!source.Read(header, sizeof header)) return false;
  if (ReadLe16(header) != bitmapSignature) return false;
  declared.offBits = ReadLe32(header + 10);  // bfSize is not trusted: writers get it wrong
  return true;
}

bool ReadInfoHeader(ByteSource& source, DeclaredBitmap& declared) {
  uint8_t header[maxInfoHeaderBytes];
  if (!source.Read(header, 4)) return false;
  declared.headerBytes = ReadLe32(header);
  if (!IsKnownHeaderSize(declared.headerBytes)) return false;
  if (!source.Read(header + 4, declared.headerBytes - 4)) return false;
  if (declared.headerBytes == HeaderSize(HeaderKind::core)) {
    ReadCoreFields(header, declared);
  } else {
    ReadInfoFields(header, declared);
  }
  if (declared.compression == BI_BITFIELDS) {
    if (declared.headerBytes >= HeaderSize(HeaderKind::v4)) {
      ReadMaskFields(header + HeaderSize(HeaderKind::info), declared);
    } else {
      uint8_t masks[12];  // the Windows 3.x header keeps its masks right after it
      if (!source.Read(masks, sizeof masks)) return false;
      ReadMaskFields(masks, declared);
    }
  }
  declared.tableOffset = source.Position();
  return true;
}

bool PlanSection(const DeclaredBitmap& declared, uint64_t fileLength, SectionPlan& plan) {
  if (declared.planes != 1 || declared.width <= 0 || declared.width > maxFrameWidth) return false;
  int64_t rows = std::abs(int64_t{declared.height});  // INT32_MIN has no positive LONG
  if (rows == 0 || rows > maxFrameRows) return false;
  if (!PlanConversion(declared, plan)) return false;
  plan.width = declared.width;
  plan.topDown = declared.height < 0;
  plan.rows = plan.topDown ? -declared.height : declared.height;
  if (plan.topDown && IsCompressed(plan)) return false;  // RLE is bottom-up by definition
  plan.fileBitCount = declared.bitCount;
  plan.sectionBitCount = SectionBitCount(plan, declared.bitCount);
  plan.masks = declared.masks;
  plan.fileStride = RowStride(uint64_t(plan.width), plan.fileBitCount);
  plan.sectionStride = RowStride(uint64_t(plan.width), plan.sectionBitCount);
  plan.sectionBytes = plan.sectionStride * uint64_t(plan.rows);
  if (plan.sectionBytes > maxSectionBytes) return false;
  return PixelDataFits(declared, plan, fileLength);
}

bool ReadColourTable(ByteSource& source, const DeclaredBitmap& declared,
                     std::vector<RGBQUAD>& colours) {
  colours.clear();
  if (declared.bitCount > 8) return true;  // a table there only advises a display
  bool core = declared.headerBytes == HeaderSize(HeaderKind::core);
  uint64_t entryBytes = core ? sizeof(RgbTriple) : sizeof(RGBQUAD);
  uint64_t full = uint64_t(1) << declared.bitCount;
  uint64_t count = declared.clrUsed != 0 && !core ? std::min<uint64_t>(declared.clrUsed, full)
                                                  : full;
  // OS/2 writers size a short table by bfOffBits alone; the pixels start where they say.
  count = std::min(count, (declared.offBits - declared.tableOffset) / entryBytes);
  count = std::min<uint64_t>(count, maxColourTableEntries);
  if (count == 0) return false;
  uint8_t table[maxColourTableEntries * sizeof(RGBQUAD)];  // the whole table in one read
  if (!source.Read(table, count * entryBytes)) return false;
  colours.resize(count);
  for (uint64_t at = 0; at < count; ++at) {
    const uint8_t* entry = table + at * entryBytes;
    colours[at] = {entry[0], entry[1], entry[2], 0};
  }
  return true;
}

}  // namespace winport
