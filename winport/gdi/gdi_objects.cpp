#include "gdi_objects.h"

#include <new>
#include <unordered_set>

namespace winport {

namespace {

// One thread, as in our programs: the live sets need no lock.
std::unordered_set<const void*>& LiveBitmaps() {
  static std::unordered_set<const void*> live;
  return live;
}

std::unordered_set<const void*>& LiveDcs() {
  static std::unordered_set<const void*> live;
  return live;
}

GdiBitmap MakeStockBitmap() {
  GdiBitmap stock;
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
  if (bitmap != nullptr) LiveBitmaps().insert(bitmap);
  return bitmap;
}

GdiBitmap* StockBitmap() {
  static GdiBitmap stock = MakeStockBitmap();
  return &stock;
}

GdiBitmap* BitmapOf(HGDIOBJ handle) {
  if (handle == StockBitmap()) return StockBitmap();
  return LiveBitmaps().count(handle) != 0 ? static_cast<GdiBitmap*>(handle) : nullptr;
}

// A bitmap still selected into a DC stays, as on Windows; the stock bitmap is never freed.
bool DeleteBitmap(GdiBitmap* bitmap) {
  if (bitmap == StockBitmap()) return true;
  if (bitmap->selectedInto != nullptr) return false;
  LiveBitmaps().erase(bitmap);
  delete bitmap;
  return true;
}

GdiDc* NewDc() {
  GdiDc* dc = new (std::nothrow) GdiDc;
  if (dc == nullptr) return nullptr;
  dc->selected = StockBitmap();
  LiveDcs().insert(dc);
  return dc;
}

GdiDc* DcOf(HDC handle) {
  return LiveDcs().count(handle) != 0 ? reinterpret_cast<GdiDc*>(handle) : nullptr;
}

void DeleteDcObject(GdiDc* dc) {
  if (dc->selected != nullptr && dc->selected != StockBitmap()) {
    dc->selected->selectedInto = nullptr;
  }
  LiveDcs().erase(dc);
  delete dc;
}

}  // namespace winport
