// The GDI objects winport hands out as handles: bitmaps and memory device contexts. A handle
// is a number given to one object alone and accepted back only while that object lives, so a
// stale or foreign handle fails the call instead of reaching freed or reused memory.
#pragma once

#include "bmp_decoder.h"

#include <windows.h>

namespace winport {

struct GdiDc;

struct GdiBitmap {
  HGDIOBJ handle = nullptr;
  DecodedBitmap image;
  bool isDibSection = true;   // false only for the stock bitmap of a fresh memory DC
  GdiDc* selectedInto = nullptr;
};

struct GdiDc {
  HDC handle = nullptr;
  GdiBitmap* selected = nullptr;
};

GdiBitmap* NewBitmap();
GdiBitmap* BitmapOf(HGDIOBJ handle);  // null unless a live bitmap
bool DeleteBitmap(GdiBitmap* bitmap);
GdiBitmap* StockBitmap();  // the 1x1 monochrome bitmap every memory DC starts with

GdiDc* NewDc();
GdiDc* DcOf(HDC handle);  // null unless a live memory DC
void DeleteDcObject(GdiDc* dc);

}  // namespace winport
