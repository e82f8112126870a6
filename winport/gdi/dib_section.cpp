// LoadImageA from a BMP file into a DIB section, and the section's GetObjectA and
// DeleteObject.
#include "winport/kernel/call_trace_seam.h"
#include "gdi_objects.h"

#include <windows.h>

#include <cstring>
#include <new>

using namespace winport;

namespace {

// Bitmaps in files only, made DIB sections of the file's own size: there are no resources,
// and stretching on load is nothing our programs ask for.
bool IsSupportedLoad(LPCSTR name, UINT type, int cx, int cy, UINT flags) {
  if (name == nullptr || type != IMAGE_BITMAP) return false;
  if ((flags & LR_LOADFROMFILE) == 0 || (flags & LR_CREATEDIBSECTION) == 0) return false;
  return cx >= 0 && cy >= 0;
}

bool MatchesRequestedSize(const BITMAPINFOHEADER& header, int cx, int cy) {
  return (cx == 0 || cx == header.biWidth) && (cy == 0 || cy == header.biHeight);
}

BITMAP BitmapRecordOf(const GdiBitmap& bitmap) {
  const BITMAPINFOHEADER& header = bitmap.image.header;
  BITMAP record{};
  record.bmWidth = header.biWidth;
  record.bmHeight = header.biHeight;
  record.bmPlanes = 1;
  record.bmBitsPixel = header.biBitCount;
  if (bitmap.isDibSection) {
    record.bmWidthBytes = static_cast<LONG>(header.biSizeImage / DWORD(header.biHeight));
    record.bmBits = bitmap.image.pixels.get();
  } else {
    record.bmWidthBytes = (header.biWidth * header.biBitCount + 15) / 16 * 2;  // WORD rows
  }
  return record;
}

// The masks a BI_RGB section of 16 or 32 bits implies.
void FillBitfields(const BITMAPINFOHEADER& header, DWORD* masks) {
  if (header.biBitCount == 16) {
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else if (header.biBitCount == 32) {
    masks[0] = 0x00FF0000, masks[1] = 0x0000FF00, masks[2] = 0x000000FF;
  }
}

}  // namespace

namespace {

HANDLE LoadBitmapFile(LPCSTR name, int cx, int cy) {
  DecodedBitmap image;
  if (!DecodeBmpFile(name, image)) return nullptr;
  if (!MatchesRequestedSize(image.header, cx, cy)) return nullptr;
  GdiBitmap* bitmap = NewBitmap();
  if (bitmap == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  bitmap->image = std::move(image);
  return bitmap->handle;
}

}  // namespace

// Memory that runs out is the load's failure, told by the last error as Windows tells it: no
// exception leaves the call.
HANDLE WINAPI LoadImageA(HINSTANCE, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
  if (!TraceCall("LoadImageA")) return nullptr;
  if (!IsSupportedLoad(name, type, cx, cy, flags)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  try {
    return LoadBitmapFile(name, cx, cy);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

int WINAPI GetObjectA(HANDLE handle, int size, LPVOID buffer) {
  GdiBitmap* bitmap = BitmapOf(handle);
  if (bitmap == nullptr || size < 0) return 0;
  bool whole = bitmap->isDibSection;
  if (buffer == nullptr) return whole ? int(sizeof(DIBSECTION)) : int(sizeof(BITMAP));
  if (whole && size >= int(sizeof(DIBSECTION))) {
    DIBSECTION section{};
    section.dsBm = BitmapRecordOf(*bitmap);
    section.dsBmih = bitmap->image.header;
    FillBitfields(section.dsBmih, section.dsBitfields);
    std::memcpy(buffer, &section, sizeof section);
    return int(sizeof section);
  }
  if (size < int(sizeof(BITMAP))) return 0;
  BITMAP record = BitmapRecordOf(*bitmap);
  std::memcpy(buffer, &record, sizeof record);
  return int(sizeof record);
}

BOOL WINAPI DeleteObject(HGDIOBJ handle) {
  TraceCall("DeleteObject");
  GdiBitmap* bitmap = BitmapOf(handle);
  return bitmap != nullptr && DeleteBitmap(bitmap) ? TRUE : FALSE;
}
