#include "support/section_image.h"

#include "bmp_decoder.h"

#include <cstdint>
#include <vector>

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
