#include "support/bmp_builder.h"

namespace {

bool IsCoreHeader(const BmpShape& shape) { return shape.infoSize == 12; }

bool MasksInsideHeader(const BmpShape& shape) { return shape.infoSize >= 52; }

DWORD PixelBytes(const BmpShape& shape) {
  if (shape.pixels) return static_cast<DWORD>(shape.pixels->size());
  DWORD rows = shape.height < 0 ? -shape.height : shape.height;
  return StrideOf(shape.width, shape.bitCount) * rows;
}

bool HasProfile(const BmpShape& shape) { return shape.csType != 0 && shape.infoSize == 124; }

DWORD ProfileBytes(const BmpShape& shape) {
  return HasProfile(shape) ? static_cast<DWORD>(shape.profile.size()) : 0;
}

// Where the profile starts, from the start of the file.
DWORD ProfileOffset(const BmpShape& shape, DWORD pixelBytes) {
  if (shape.profileBeforePixels) return PixelOffset(shape) - shape.gap - ProfileBytes(shape);
  return PixelOffset(shape) + pixelBytes + shape.trailing;
}

void PutFileHeader(Bytes& out, const BmpShape& shape, DWORD pixelBytes) {
  DWORD offBits = PixelOffset(shape);
  Put16(out, 0x4D42);  // "BM"
  Put32(out, offBits + pixelBytes + shape.trailing + ProfileBytes(shape) + shape.bfSizeDelta);
  Put32(out, 0);
  Put32(out, offBits);
}

// OS/2 1.x: 16-bit sizes, and nothing after the depth.
void PutCoreHeader(Bytes& out, const BmpShape& shape) {
  Put32(out, shape.infoSize);
  Put16(out, static_cast<uint32_t>(shape.width));
  Put16(out, static_cast<uint32_t>(shape.height));
  Put16(out, shape.planes);
  Put16(out, shape.bitCount);
}

// The Windows 3.x fields; a longer header then holds the masks and its own fields.
void PutInfoHeader(Bytes& out, const BmpShape& shape, DWORD pixelBytes) {
  size_t headerEnd = out.size() + shape.infoSize;
  Put32(out, shape.infoSize);
  Put32(out, static_cast<uint32_t>(shape.width));
  Put32(out, static_cast<uint32_t>(shape.height));
  Put16(out, shape.planes);
  Put16(out, shape.bitCount);
  Put32(out, shape.compression);
  Put32(out, pixelBytes);
  Put32(out, static_cast<uint32_t>(shape.xPelsPerMeter));
  Put32(out, static_cast<uint32_t>(shape.yPelsPerMeter));
  Put32(out, shape.clrUsed.value_or(static_cast<DWORD>(shape.palette.size())));
  Put32(out, 0);
  if (!MasksInsideHeader(shape)) return;
  for (uint32_t mask : shape.masks) Put32(out, mask);
  while (out.size() < headerEnd) out.push_back(shape.headerFill);
  if (!HasProfile(shape)) return;
  size_t header = headerEnd - shape.infoSize;
  Set32(out, header + 56, shape.csType);
  Set32(out, header + 112, ProfileOffset(shape, pixelBytes) - sizeof(BITMAPFILEHEADER));
  Set32(out, header + 116, ProfileBytes(shape));
}

void PutColourTable(Bytes& out, const BmpShape& shape) {
  for (uint32_t colour : shape.palette) {
    if (IsCoreHeader(shape)) {
      for (int shift : {0, 8, 16}) out.push_back(static_cast<uint8_t>(colour >> shift));
    } else {
      Put32(out, colour);
    }
  }
}

}  // namespace

DWORD StrideOf(LONG width, WORD bitCount) {
  return static_cast<DWORD>((uint64_t(width) * bitCount + 31) / 32 * 4);
}

DWORD PixelOffset(const BmpShape& shape) {
  DWORD masks = MasksInsideHeader(shape) ? 0 : static_cast<DWORD>(shape.masks.size() * 4);
  DWORD entry = IsCoreHeader(shape) ? 3 : 4;
  DWORD profile = shape.profileBeforePixels ? ProfileBytes(shape) : 0;
  return static_cast<DWORD>(sizeof(BITMAPFILEHEADER)) + shape.infoSize + masks +
         static_cast<DWORD>(shape.palette.size()) * entry + profile + shape.gap;
}

Bytes MakeBmp(const BmpShape& shape) {
  DWORD pixelBytes = PixelBytes(shape);
  Bytes bytes;
  PutFileHeader(bytes, shape, pixelBytes);
  if (IsCoreHeader(shape)) {
    PutCoreHeader(bytes, shape);
  } else {
    PutInfoHeader(bytes, shape, pixelBytes);
  }
  if (!MasksInsideHeader(shape)) {
    for (uint32_t mask : shape.masks) Put32(bytes, mask);
  }
  PutColourTable(bytes, shape);
  if (shape.profileBeforePixels) {
    bytes.insert(bytes.end(), shape.profile.begin(), shape.profile.begin() + ProfileBytes(shape));
  }
  bytes.resize(bytes.size() + shape.gap, 0xEE);
  if (shape.pixels) bytes.insert(bytes.end(), shape.pixels->begin(), shape.pixels->end());
  for (DWORD at = shape.pixels ? pixelBytes : 0; at < pixelBytes + shape.trailing; ++at) {
    bytes.push_back(static_cast<uint8_t>(shape.seed + at));
  }
  if (!shape.profileBeforePixels) {
    bytes.insert(bytes.end(), shape.profile.begin(), shape.profile.begin() + ProfileBytes(shape));
  }
  return bytes;
}
