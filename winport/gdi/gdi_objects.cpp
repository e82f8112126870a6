#include "gdi_objects.h"

#include <cstdint>
#include <new>
#include <unordered_map>

namespace winport {

namespace {

// Handles are numbers, each given out once: a deleted object's handle fails every call for
// good, even once its memory (a section's pixels included) serves a new object at the same
// address. Multiples of four, far from null and from INVALID_HANDLE_VALUE; the first is the
// stock bitmap's.
const uintptr_t firstHandle = 0x10000;

HGDIOBJ NextHandle() {
  static uintptr_t next = firstHandle;
  next += 4;
  return reinterpret_cast<HGDIOBJ>(next);
}

// One thread, as in our programs: the live tables need no lock.
std::unordered_map<HGDIOBJ, GdiBitmap*>& LiveBitmaps() {
  static std::unordered_map<HGDIOBJ, GdiBitmap*> live;
  return live;
}

std::unordered_map<HGDIOBJ, GdiDc*>& LiveDcs() {
  static std::unordered_map<HGDIOBJ, GdiDc*> live;
  return live;
}

GdiBitmap MakeStockBitmap() {
  GdiBitmap stock;
  stock.handle = reinterpret_cast<HGDIOBJ>(firstHandle);
  stock.isDibSection = false;
  stock.image.header.biWidth = 1;
  stock.image.header.biHeight = 1;
  stock.image.header.biPlanes = 1;
  stock.image.header.biBitCount = 1;
  return stock;
}

}  // namespace

GdiBitmap* NewBitmap() {
  GdiBitmap* bitmap = new (std::nothrow) GdiBitmap;
  if (bitmap == nullptr) return nullptr;
  bitmap->handle = NextHandle();
  LiveBitmaps()[bitmap->handle] = bitmap;
  return bitmap;
}

GdiBitmap* StockBitmap() {
  static GdiBitmap stock = MakeStockBitmap();
  return &stock;
}

GdiBitmap* BitmapOf(HGDIOBJ handle) {
  if (handle == StockBitmap()->handle) return StockBitmap();
  auto found = LiveBitmaps().find(handle);
  return found != LiveBitmaps().end() ? found->second : nullptr;
}

// A bitmap still selected into a DC stays, as on Windows; the stock bitmap is never freed.
bool DeleteBitmap(GdiBitmap* bitmap) {
  if (bitmap == StockBitmap()) return true;
  if (bitmap->selectedInto != nullptr) return false;
  LiveBitmaps().erase(bitmap->handle);
  delete bitmap;
  return true;
}

GdiDc* NewDc() {
  GdiDc* dc = new (std::nothrow) GdiDc;
  if (dc == nullptr) return nullptr;
  dc->handle = reinterpret_cast<HDC>(NextHandle());
  dc->selected = StockBitmap();
  LiveDcs()[dc->handle] = dc;
  return dc;
}

GdiDc* DcOf(HDC handle) {
  auto found = LiveDcs().find(handle);
  return found != LiveDcs().end() ? found->second : nullptr;
}

void DeleteDcObject(GdiDc* dc) {
  if (dc->selected != nullptr && dc->selected != StockBitmap()) {
    dc->selected->selectedInto = nullptr;
  }
  LiveDcs().erase(dc->handle);
  delete dc;
}

}  // namespace winport
