#include "support/bmp_fixture.h"

#include "bmp_decoder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

void PutInfoHeader(Bytes& out, const BmpFixture& f) {
  Put32(out, f.headerSize);
  if (f.headerSize == 12) {
    Put16(out, static_cast<uint32_t>(f.width));
    Put16(out, static_cast<uint32_t>(f.height));
    Put16(out, f.planes);
    Put16(out, f.bitCount);
    return;
  }
  Put32(out, static_cast<uint32_t>(f.width));
  Put32(out, static_cast<uint32_t>(f.height));
  Put16(out, f.planes);
  Put16(out, f.bitCount);
  Put32(out, f.compression);
  Put32(out, static_cast<uint32_t>(f.pixels.size()));
  Put32(out, static_cast<uint32_t>(f.xPelsPerMeter));
  Put32(out, static_cast<uint32_t>(f.yPelsPerMeter));
  Put32(out, f.clrUsed);
  Put32(out, 0);
  size_t end = out.size() - 40 + f.headerSize;
  for (size_t at = 0; at < f.masks.size() && f.headerSize >= 52; ++at) Put32(out, f.masks[at]);
  out.resize(end, 0);
}

}  // namespace

Bytes BuildBmp(const BmpFixture& f) {
  bool masksAfter = f.headerSize == 40 && !f.masks.empty();
  size_t entry = f.headerSize == 12 ? 3 : 4;
  uint32_t offBits = static_cast<uint32_t>(14 + f.headerSize + (masksAfter ? 12 : 0) +
                                           f.palette.size() * entry);
  Bytes out;
  Put16(out, 0x4D42);
  Put32(out, offBits + static_cast<uint32_t>(f.pixels.size()) + f.offBitsDelta);
  Put32(out, 0);
  Put32(out, offBits + f.offBitsDelta);
  PutInfoHeader(out, f);
  for (size_t at = 0; masksAfter && at < 3; ++at) Put32(out, f.masks[at]);
  for (uint32_t colour : f.palette) {
    out.push_back(static_cast<uint8_t>(colour));
    out.push_back(static_cast<uint8_t>(colour >> 8));
    out.push_back(static_cast<uint8_t>(colour >> 16));
    if (entry == 4) out.push_back(0);
  }
  if (f.offBitsDelta > 0) out.resize(out.size() + f.offBitsDelta, 0);
  out.insert(out.end(), f.pixels.begin(), f.pixels.end());
  return out;
}

Bytes PaddedRows(const std::vector<Bytes>& rows) {
  Bytes out;
  for (const Bytes& row : rows) {
    out.insert(out.end(), row.begin(), row.end());
    out.resize((out.size() + 3) / 4 * 4, 0);
  }
  return out;
}

namespace {

// The section's own colour rules, worked out from the format: 5-bit channels of 16-bit
// pixels repeat their top bits, so 31 is 255.
QRgb Expand555(uint16_t pixel) {
  auto channel = [](int value) { return (value << 3) | (value >> 2); };
  return qRgb(channel(pixel >> 10 & 31), channel(pixel >> 5 & 31), channel(pixel & 31));
}

QRgb PixelOf(WORD bitCount, const std::vector<RGBQUAD>& colours, const uint8_t* row, int x) {
  switch (bitCount) {
    case 8: {
      uint8_t index = row[x];
      if (index >= colours.size()) return qRgb(0, 0, 0);
      const RGBQUAD& c = colours[index];
      return qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
    }
    case 16: return Expand555(static_cast<uint16_t>(row[2 * x] | row[2 * x + 1] << 8));
    case 24: return qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    default: return qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
  }
}

QImage ImageOf(const BITMAPINFOHEADER& h, const uint8_t* bits,
               const std::vector<RGBQUAD>& colours) {
  QImage image(h.biWidth, h.biHeight, QImage::Format_RGB32);
  size_t stride = h.biSizeImage / h.biHeight;
  for (int y = 0; y < h.biHeight; ++y) {
    const uint8_t* row = bits + size_t(h.biHeight - 1 - y) * stride;
    for (int x = 0; x < h.biWidth; ++x) image.setPixel(x, y, PixelOf(h.biBitCount, colours, row, x));
  }
  return image;
}

}  // namespace

QImage ImageOfSection(const winport::DecodedBitmap& section) {
  return ImageOf(section.header, section.pixels.get(), section.colours);
}

QImage ImageOfBitmap(HBITMAP bitmap) {
  DIBSECTION section{};
  if (GetObjectA(bitmap, sizeof section, &section) != int(sizeof section)) return QImage();
  std::vector<RGBQUAD> colours(256);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  colours.resize(GetDIBColorTable(dc, 0, 256, colours.data()));
  SelectObject(dc, previous);
  DeleteDC(dc);
  return ImageOf(section.dsBmih, static_cast<const uint8_t*>(section.dsBm.bmBits), colours);
}

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("gdi_tests_" + std::to_string(getpid()) + "_" + name))
      .string();
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int NonzeroPaddingBytes(const DIBSECTION& section) {
  const BITMAPINFOHEADER& h = section.dsBmih;
  const uint8_t* bits = static_cast<const uint8_t*>(section.dsBm.bmBits);
  uint64_t stride = uint64_t(section.dsBm.bmWidthBytes);
  uint64_t rowBytes = (uint64_t(h.biWidth) * h.biBitCount + 7) / 8;
  int nonzero = 0;
  for (uint64_t row = 0; row < uint64_t(h.biHeight); ++row) {
    for (uint64_t at = rowBytes; at < stride; ++at) nonzero += bits[row * stride + at] != 0;
  }
  volatile uint8_t last = bits[h.biSizeImage - 1];
  (void)last;
  return nonzero;
}
