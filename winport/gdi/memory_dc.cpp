// Memory device contexts, as far as a program needs one: to select a DIB section into it
// and read the section's colour table back.
#include "gdi_objects.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

using namespace winport;

HDC WINAPI CreateCompatibleDC(HDC) {
  GdiDc* dc = NewDc();
  return dc != nullptr ? dc->handle : nullptr;
}

// A bitmap lives in one DC at a time, as on Windows; the previous selection is returned so
// that the caller can put it back before deleting the DC.
HGDIOBJ WINAPI SelectObject(HDC handle, HGDIOBJ object) {
  GdiDc* dc = DcOf(handle);
  GdiBitmap* bitmap = BitmapOf(object);
  if (dc == nullptr || bitmap == nullptr) return nullptr;
  if (bitmap->selectedInto != nullptr && bitmap->selectedInto != dc) return nullptr;
  GdiBitmap* previous = dc->selected;
  if (previous != StockBitmap()) previous->selectedInto = nullptr;
  if (bitmap != StockBitmap()) bitmap->selectedInto = dc;
  dc->selected = bitmap;
  return previous->handle;
}

UINT WINAPI GetDIBColorTable(HDC handle, UINT start, UINT count, RGBQUAD* colours) {
  GdiDc* dc = DcOf(handle);
  if (dc == nullptr || colours == nullptr) return 0;
  const std::vector<RGBQUAD>& table = dc->selected->image.colours;
  if (start >= table.size()) return 0;
  UINT copied = static_cast<UINT>(std::min<size_t>(count, table.size() - start));
  std::memcpy(colours, table.data() + start, copied * sizeof(RGBQUAD));
  return copied;
}

BOOL WINAPI DeleteDC(HDC handle) {
  GdiDc* dc = DcOf(handle);
  if (dc == nullptr) return FALSE;
  DeleteDcObject(dc);
  return TRUE;
}
