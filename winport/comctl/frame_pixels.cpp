#include "frame_pixels.h"

#include <algorithm>
#include <cstdlib>

namespace winport {

namespace {

constexpr uint32_t opaque = 0xFF000000u;

uint32_t Pack(uint32_t red, uint32_t green, uint32_t blue) {
  return opaque | red << 16 | green << 8 | blue;
}

}  // namespace

bool FrameConverter::Prepare(const BITMAPINFOHEADER& format, const std::vector<RGBQUAD>& colours,
                             const DWORD* masks) {
  int64_t w = format.biWidth, h = std::llabs(int64_t{format.biHeight});
  bitCount = format.biBitCount;
  bool depthKnown = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 ||
                    bitCount == 24 || bitCount == 32;
  if (w <= 0 || h <= 0 || !depthKnown || uint64_t(w) * uint64_t(h) > maxPicturePixels)
    return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  topDown = format.biHeight < 0;
  stride = static_cast<size_t>((uint64_t(w) * bitCount + 31) / 32 * 4);
  bool fields = format.biCompression == BI_BITFIELDS && masks != nullptr;
  // Without masks a 16-bit DIB is 5-5-5 and a 32-bit one is B, G, R and an unused byte.
  red = ChannelOf(fields ? masks[0] : bitCount == 16 ? 0x7C00 : 0xFF0000);
  green = ChannelOf(fields ? masks[1] : bitCount == 16 ? 0x03E0 : 0x00FF00);
  blue = ChannelOf(fields ? masks[2] : bitCount == 16 ? 0x001F : 0x0000FF);
  if (bitCount <= 8) PrepareColourTable(colours);
  SetView(0, 0, width, height);
  return true;
}

void FrameConverter::SetView(int64_t left, int64_t top, int64_t wide, int64_t high) {
  int64_t right = std::clamp<int64_t>(left + std::max<int64_t>(wide, 0), 0, width);
  int64_t bottom = std::clamp<int64_t>(top + std::max<int64_t>(high, 0), 0, height);
  viewLeft = static_cast<int>(std::clamp<int64_t>(left, 0, right));
  viewTop = static_cast<int>(std::clamp<int64_t>(top, 0, bottom));
  viewWidth = static_cast<int>(right - viewLeft);
  viewHeight = static_cast<int>(bottom - viewTop);
  // Stored bottom-up, the view's top row is the last of its rows in the file.
  rows.first = static_cast<uint32_t>(topDown ? viewTop : height - (viewTop + viewHeight));
  rows.count = static_cast<uint32_t>(viewWidth > 0 ? viewHeight : 0);
  uint64_t firstBit = uint64_t(viewLeft) * bitCount, endBit = uint64_t(right) * bitCount;
  rows.offset = static_cast<size_t>(firstBit / 8);
  rows.bytes = static_cast<size_t>((endBit + 7) / 8 - firstBit / 8);
  // All the columns: whole stored rows with their padding, which lie one after the other.
  if (viewLeft == 0 && right == width) rows.bytes = stride;
  firstPixel = bitCount < 8 ? viewLeft % (8 / bitCount) : 0;
}

void FrameConverter::SetColours(size_t first, const RGBQUAD* colours, size_t count) {
  for (size_t i = 0; i < count && first + i < table.size(); ++i)
    table[first + i] = Pack(colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue);
}

// Indices past a short table show black; a movie with no table at all shows grey levels, as
// near as anything comes to the colours a player would have at hand.
void FrameConverter::PrepareColourTable(const std::vector<RGBQUAD>& colours) {
  uint32_t count = 1u << bitCount;
  table.assign(count, opaque);
  for (uint32_t i = 0; i < count; ++i) {
    if (colours.empty()) {
      uint32_t grey = i * 255 / (count - 1);
      table[i] = Pack(grey, grey, grey);
    } else if (i < colours.size()) {
      table[i] = Pack(colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue);
    }
  }
}

FrameConverter::Channel FrameConverter::ChannelOf(uint32_t mask) {
  Channel channel;
  channel.mask = mask;
  if (mask == 0) return channel;
  while ((mask >> channel.shift & 1) == 0) ++channel.shift;
  for (uint32_t rest = mask >> channel.shift; rest != 0; rest >>= 1) ++channel.bits;
  return channel;
}

// A channel of fewer than 8 bits repeats its top bits below itself (5 bits of 31 give 255), as
// GDI and ffmpeg widen them; a wider one keeps its top 8 bits.
uint32_t FrameConverter::Widen(const Channel& channel, uint32_t pixel) {
  if (channel.bits == 0) return 0;
  uint32_t value = (pixel & channel.mask) >> channel.shift;
  if (channel.bits >= 8) return (value >> (channel.bits - 8)) & 0xFF;
  uint32_t widened = 0;
  for (int at = 8 - channel.bits; at > -channel.bits; at -= channel.bits)
    widened |= at >= 0 ? value << at : value >> -at;
  return widened & 0xFF;
}

void FrameConverter::ConvertIndexedRow(const BYTE* row, uint32_t* out) const {
  if (bitCount == 8) {
    for (int x = 0; x < viewWidth; ++x) out[x] = table[row[x]];
    return;
  }
  uint32_t perByte = 8 / bitCount, mask = (1u << bitCount) - 1;
  for (int x = 0; x < viewWidth; ++x) {
    uint32_t at = static_cast<uint32_t>(firstPixel + x);
    // The leftmost pixel is in the highest bits of its byte.
    int shift = 8 - bitCount * static_cast<int>(at % perByte + 1);
    out[x] = table[(row[at / perByte] >> shift) & mask];
  }
}

void FrameConverter::ConvertMaskedRow(const BYTE* row, uint32_t* out) const {
  size_t bytes = bitCount / 8;
  for (int x = 0; x < viewWidth; ++x) {
    const BYTE* p = row + x * bytes;
    uint32_t pixel = bytes == 2 ? uint32_t(p[0]) | uint32_t(p[1]) << 8
                                : uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                      uint32_t(p[3]) << 24;
    out[x] = Pack(Widen(red, pixel), Widen(green, pixel), Widen(blue, pixel));
  }
}

void FrameConverter::ConvertBgrRow(const BYTE* row, uint32_t* out) const {
  for (int x = 0; x < viewWidth; ++x)
    out[x] = Pack(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
}

size_t FrameConverter::StoredRowOf(int y) const {
  int frameRow = viewTop + y;
  return static_cast<size_t>(topDown ? frameRow : height - 1 - frameRow);
}

void FrameConverter::Convert(const BYTE* frameRows, uint32_t* picture) const {
  for (int y = 0; y < static_cast<int>(rows.count); ++y) {
    const BYTE* row = frameRows + (StoredRowOf(y) - rows.first) * rows.bytes;
    uint32_t* out = picture + static_cast<size_t>(y) * viewWidth;
    if (bitCount <= 8) ConvertIndexedRow(row, out);
    else if (bitCount == 24) ConvertBgrRow(row, out);
    else ConvertMaskedRow(row, out);
  }
}

}  // namespace winport
