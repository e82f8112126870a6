// Small BMP files built by the tests themselves, byte by byte as a writer lays them out, and
// the DIB section read back as a picture for comparison with an independent decoder.
#pragma once

#include "support/little_endian.h"

#include <windows.h>

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

namespace winport {
struct DecodedBitmap;
}

struct BmpFixture {
  DWORD headerSize = 40;          // 12 (core), 40, 52, 56, 108 or 124
  LONG width = 1;
  LONG height = 1;                // negative: top-down
  WORD planes = 1;
  WORD bitCount = 24;
  DWORD compression = BI_RGB;
  DWORD clrUsed = 0;
  LONG xPelsPerMeter = 2835;
  LONG yPelsPerMeter = 2835;
  std::vector<uint32_t> masks;    // red, green, blue: after a 40-byte header, else inside it
  std::vector<uint32_t> palette;  // 0x00RRGGBB; triples after a core header
  Bytes pixels;                   // exactly as stored, padding included
  LONG offBitsDelta = 0;          // added to the true bfOffBits (the gap is zero-filled)
};

Bytes BuildBmp(const BmpFixture& fixture);
// Rows as given, each padded with zeros to a multiple of 4 bytes.
Bytes PaddedRows(const std::vector<Bytes>& rows);
// Offsets of the file header fields, for fixtures that break one.
constexpr size_t kOffBitsAt = 10;
constexpr size_t kInfoAt = 14;

QImage ImageOfSection(const winport::DecodedBitmap& section);
QImage ImageOfBitmap(HBITMAP bitmap);  // through GetObjectA and GetDIBColorTable
std::string TempPath(const std::string& name);  // unique to this process
// Bytes of the section's row padding that are not zero (the decoder clears them: padding is no
// data). It reads up to the section's last byte, so ASan also checks the buffer's extent.
int NonzeroPaddingBytes(const DIBSECTION& section);
void WriteFile(const std::string& path, const Bytes& bytes);
