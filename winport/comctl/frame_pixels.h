// A movie frame as the animation control shows it: the DIB rows the AVI reader gives (1, 4 or 8
// bits through the colour table, 16 or 32 bits through masks, 24 bits B, G, R; bottom-up, or
// top-down for a negative height) turned into 0xFFRRGGBB pixels, top row first. Only the part
// of the frame in view is read and converted, so the cost follows what the control shows.
#pragma once

#include "winport/avifile/avi_reader.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace winport {

// The picture is four bytes a pixel whatever the frame's depth: a 1-bit frame grows 32 times.
constexpr uint64_t maxPicturePixels = uint64_t{1} << 26;

class FrameConverter {
 public:
  // Works out the movie's layout once; false for a format it cannot show or a picture past
  // maxPicturePixels. masks: red, green, blue of a BI_BITFIELDS format.
  bool Prepare(const BITMAPINFOHEADER& format, const std::vector<RGBQUAD>& colours,
               const DWORD* masks);
  int Width() const { return width; }
  int Height() const { return height; }
  size_t FrameBytes() const { return stride * static_cast<size_t>(height); }

  // The part of the frame shown, in its own pixels from the top left, cut to the frame; the
  // whole frame until it is set. Prepare shows the whole frame again.
  void SetView(int64_t left, int64_t top, int64_t viewWidth, int64_t viewHeight);
  int ViewLeft() const { return viewLeft; }
  int ViewTop() const { return viewTop; }
  int ViewWidth() const { return viewWidth; }
  int ViewHeight() const { return viewHeight; }
  // The bytes of the stored rows that the view needs, and how many they are in all.
  FrameRows Rows() const { return rows; }
  size_t RowsBytes() const { return size_t{rows.count} * rows.bytes; }

  // rows: the Rows() of a frame, one after the other in stored order; picture: ViewWidth() *
  // ViewHeight() pixels.
  void Convert(const BYTE* frameRows, uint32_t* picture) const;
  // Colours from first on, for a palette change; past the table's end they are dropped.
  void SetColours(size_t first, const RGBQUAD* colours, size_t count);
  // The table as Prepare made it from colours.
  void ResetColours(const std::vector<RGBQUAD>& colours) { PrepareColourTable(colours); }

 private:
  // One colour channel of a 16- or 32-bit pixel.
  struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
  };
  static Channel ChannelOf(uint32_t mask);
  static uint32_t Widen(const Channel& channel, uint32_t pixel);
  void PrepareColourTable(const std::vector<RGBQUAD>& colours);
  void ConvertIndexedRow(const BYTE* row, uint32_t* out) const;
  // The stored row of the view's row y.
  size_t StoredRowOf(int y) const;
  void ConvertMaskedRow(const BYTE* row, uint32_t* out) const;
  void ConvertBgrRow(const BYTE* row, uint32_t* out) const;

  int width = 0;
  int height = 0;
  bool topDown = false;
  int bitCount = 0;
  size_t stride = 0;
  int viewLeft = 0, viewTop = 0, viewWidth = 0, viewHeight = 0;
  FrameRows rows;
  int firstPixel = 0;  // 1, 4 and 8 bits: the view's left pixel within its first byte
  std::vector<uint32_t> table;  // 1, 4 and 8 bits: a colour for every index
  Channel red, green, blue;     // 16 and 32 bits
};

}  // namespace winport
