// The decoder's stages in order: file header, info header, section plan, colour table,
// pixels. Each stage fails cleanly; only the plan's checked size is ever allocated.
#include "bmp_decoder.h"

#include "bmp_layout.h"
#include "byte_source.h"

namespace winport {

namespace {

void FillSectionHeader(const DeclaredBitmap& declared, const SectionPlan& plan,
                       DecodedBitmap& out) {
  BITMAPINFOHEADER& header = out.header;
  header = {};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = plan.width;
  header.biHeight = plan.rows;
  header.biPlanes = 1;
  header.biBitCount = plan.sectionBitCount;
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(plan.sectionBytes);
  header.biXPelsPerMeter = declared.xPelsPerMeter;
  header.biYPelsPerMeter = declared.yPelsPerMeter;
  header.biClrUsed = plan.sectionBitCount == 8 ? static_cast<DWORD>(out.colours.size()) : 0;
}

bool ReadPixels(ByteSource& source, const SectionPlan& plan, uint8_t* pixels) {
  bool compressed =
      plan.conversion == PixelConversion::Rle8 || plan.conversion == PixelConversion::Rle4;
  return compressed ? DecodeRlePixels(source, plan, pixels)
                    : ReadUncompressedPixels(source, plan, pixels);
}

bool Decode(ByteSource& source, DecodedBitmap& out) {
  DeclaredBitmap declared;
  SectionPlan plan;
  if (!ReadFileHeader(source, declared) || !ReadInfoHeader(source, declared)) return false;
  if (!PlanSection(declared, source.Length(), plan)) return false;
  if (!ReadColourTable(source, declared, out.colours)) return false;
  if (!source.SkipTo(declared.offBits)) return false;
  out.pixels = AllocatePixels(static_cast<size_t>(plan.sectionBytes));
  if (!out.pixels) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);  // the file may be sound: the caller must know
    return false;
  }
  if (!ReadPixels(source, plan, out.pixels.get())) return false;
  FillSectionHeader(declared, plan, out);
  return true;
}

}  // namespace

bool DecodeBmp(ByteSource& source, DecodedBitmap& out) {
  if (Decode(source, out)) return true;
  out = DecodedBitmap();
  return false;
}

bool DecodeBmpFile(LPCSTR name, DecodedBitmap& out) {
  FileSource source(name);
  return source.IsOpen() && DecodeBmp(source, out);
}

bool DecodeBmpFromMemory(const uint8_t* data, size_t size, DecodedBitmap& out) {
  MemorySource source(data, size);
  return DecodeBmp(source, out);
}

}  // namespace winport
