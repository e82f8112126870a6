// LoadImageA, GetObjectA, DeleteObject and the memory DC calls as a program uses them: real
// files in the temporary folder, the DIB section's documented fields checked field by field.
#include "support/section_image.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr UINT fromFile = LR_LOADFROMFILE | LR_CREATEDIBSECTION;

HBITMAP Load(const std::string& path) {
  return static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, fromFile));
}

// Writes the file into the folder and gives its path.
std::string WriteFixture(const TempDir& dir, const std::string& name, const Bytes& bytes) {
  WriteBytes(dir.Path(name), bytes);
  return dir.Path(name);
}

// Pixel bytes of 0x11 (a blank RLE8 frame), no colours counted in biClrUsed.
BmpShape Fixture(LONG width, LONG height, WORD bits, DWORD compression,
                 std::vector<uint32_t> palette = {}, std::vector<uint32_t> masks = {}) {
  BmpShape f;
  f.width = width, f.height = height, f.bitCount = bits, f.compression = compression;
  f.palette = std::move(palette), f.masks = std::move(masks);
  f.clrUsed = 0;
  f.xPelsPerMeter = 3780, f.yPelsPerMeter = 1890;
  size_t rows = size_t(height < 0 ? -height : height);
  if (compression == BI_RLE8) {
    f.pixels = Bytes{0, 1};
  } else {
    f.pixels = Bytes(StrideOf(width, bits) * rows, 0x11);
  }
  return f;
}

std::vector<RGBQUAD> ColourTableOf(HBITMAP bitmap) {
  RGBQUAD colours[300];
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  UINT count = GetDIBColorTable(dc, 0, 300, colours);
  SelectObject(dc, previous);
  DeleteDC(dc);
  return std::vector<RGBQUAD>(colours, colours + count);
}

struct FamilyCase {
  std::string name;
  BmpShape file;
  WORD bits;
  LONG stride;
  DWORD colours;
  DWORD bitfields[3];
};

// Reports name the case, not the bytes of the record.
void PrintTo(const FamilyCase& row, std::ostream* out) { *out << row.name; }

std::vector<FamilyCase> FamilyCases() {
  std::vector<uint32_t> three = {0x010203, 0x040506, 0x070809};
  return {
      {"pal1_to_8", Fixture(9, 3, 1, BI_RGB, {0, 0xFFFFFF}), 8, 12, 2, {0, 0, 0}},
      {"pal4_to_8", Fixture(5, 2, 4, BI_RGB, three), 8, 8, 3, {0, 0, 0}},
      {"pal8_top_down", Fixture(7, -4, 8, BI_RGB, three), 8, 8, 3, {0, 0, 0}},
      {"rle8_to_8", Fixture(6, 5, 8, BI_RLE8, three), 8, 8, 3, {0, 0, 0}},
      {"rgb16_555", Fixture(3, 2, 16, BI_RGB), 16, 8, 0, {0x7C00, 0x03E0, 0x001F}},
      {"bitfields16_565_to_24", Fixture(3, 2, 16, BI_BITFIELDS, {}, {0xF800, 0x07E0, 0x001F}),
       24, 12, 0, {0, 0, 0}},
      {"rgb24", Fixture(5, 3, 24, BI_RGB), 24, 16, 0, {0, 0, 0}},
      {"bitfields32_to_bgrx", Fixture(2, -2, 32, BI_BITFIELDS, {}, {0xFF, 0xFF00, 0xFF0000}),
       32, 8, 0, {0xFF0000, 0xFF00, 0xFF}},
  };
}

class DibSectionFamily : public testing::TestWithParam<FamilyCase> {};

TEST_P(DibSectionFamily, ReportsTheDocumentedFields) {
  const FamilyCase& c = GetParam();
  TempDir dir;
  HBITMAP bitmap = Load(WriteFixture(dir, c.name + ".bmp", MakeBmp(c.file)));
  ASSERT_NE(bitmap, nullptr);
  DIBSECTION section;
  std::memset(&section, 0xCC, sizeof section);
  ASSERT_EQ(GetObjectA(bitmap, sizeof section, &section), int(sizeof section));
  LONG rows = c.file.height < 0 ? -c.file.height : c.file.height;
  EXPECT_EQ(section.dsBm.bmType, 0);
  EXPECT_EQ(section.dsBm.bmWidth, c.file.width);
  EXPECT_EQ(section.dsBm.bmHeight, rows);
  EXPECT_EQ(section.dsBm.bmWidthBytes, c.stride);
  EXPECT_EQ(section.dsBm.bmPlanes, 1);
  EXPECT_EQ(section.dsBm.bmBitsPixel, c.bits);
  ASSERT_NE(section.dsBm.bmBits, nullptr);
  const BITMAPINFOHEADER& h = section.dsBmih;
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, c.file.width);
  EXPECT_EQ(h.biHeight, rows);  // top-down files come out bottom-up
  EXPECT_EQ(h.biPlanes, 1);
  EXPECT_EQ(h.biBitCount, c.bits);
  EXPECT_EQ(h.biCompression, DWORD(BI_RGB));
  EXPECT_EQ(h.biSizeImage, DWORD(c.stride * rows));
  EXPECT_EQ(h.biXPelsPerMeter, 3780);
  EXPECT_EQ(h.biYPelsPerMeter, 1890);
  EXPECT_EQ(h.biClrUsed, c.colours);
  EXPECT_EQ(h.biClrImportant, 0u);
  EXPECT_EQ(std::vector<DWORD>(section.dsBitfields, section.dsBitfields + 3),
            std::vector<DWORD>(c.bitfields, c.bitfields + 3));
  EXPECT_EQ(section.dshSection, nullptr);
  EXPECT_EQ(section.dsOffset, 0u);
  EXPECT_EQ(NonzeroPaddingBytes(section), 0);
  std::vector<RGBQUAD> table = ColourTableOf(bitmap);
  ASSERT_EQ(table.size(), c.colours);
  for (size_t at = 0; at < table.size(); ++at) {
    EXPECT_EQ(table[at].rgbRed << 16 | table[at].rgbGreen << 8 | table[at].rgbBlue,
              int(c.file.palette[at]));
  }
  EXPECT_TRUE(DeleteObject(bitmap));
}

INSTANTIATE_TEST_SUITE_P(Families, DibSectionFamily, testing::ValuesIn(FamilyCases()),
                         [](const auto& info) { return info.param.name; });

class DibSection : public testing::Test {
 protected:
  void SetUp() override {
    path = WriteFixture(dir, "section.bmp",
                        MakeBmp(Fixture(3, 2, 8, BI_RGB, {0x010203, 0x040506, 0x070809})));
    bitmap = Load(path);
    ASSERT_NE(bitmap, nullptr);
  }
  void TearDown() override { DeleteObject(bitmap); }
  TempDir dir;
  std::string path;
  HBITMAP bitmap = nullptr;
};

TEST_F(DibSection, GetObjectSizesFollowTheBuffer) {
  EXPECT_EQ(GetObjectA(bitmap, 0, nullptr), int(sizeof(DIBSECTION)));
  BITMAP only;
  ASSERT_EQ(GetObjectA(bitmap, sizeof only, &only), int(sizeof only));
  EXPECT_EQ(only.bmWidth, 3);
  EXPECT_EQ(only.bmWidthBytes, 4);
  EXPECT_NE(only.bmBits, nullptr);
  char small[sizeof(BITMAP) - 1];
  EXPECT_EQ(GetObjectA(bitmap, sizeof small, small), 0);
}

TEST_F(DibSection, ColourTableHonoursStartAndCount) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  HGDIOBJ stock = SelectObject(dc, bitmap);
  ASSERT_NE(stock, nullptr);
  RGBQUAD colours[4] = {};
  EXPECT_EQ(GetDIBColorTable(dc, 1, 4, colours), 2u);
  EXPECT_EQ(colours[0].rgbRed, 4);
  EXPECT_EQ(colours[1].rgbBlue, 9);
  EXPECT_EQ(GetDIBColorTable(dc, 3, 4, colours), 0u);
  EXPECT_EQ(GetDIBColorTable(dc, 0, 1, colours), 1u);
  EXPECT_EQ(SelectObject(dc, stock), bitmap);
  EXPECT_EQ(GetDIBColorTable(dc, 0, 4, colours), 0u);  // the stock bitmap has no table
  EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(DibSection, TrueColourSectionHasNoColourTable) {
  HBITMAP section = Load(WriteFixture(dir, "rgb.bmp", MakeBmp(Fixture(2, 2, 24, BI_RGB))));
  ASSERT_NE(section, nullptr);
  EXPECT_TRUE(ColourTableOf(section).empty());
  EXPECT_TRUE(DeleteObject(section));
}

TEST_F(DibSection, SelectedBitmapStaysUntilReleased) {
  HDC dc = CreateCompatibleDC(nullptr);
  HDC other = CreateCompatibleDC(nullptr);
  HGDIOBJ stock = SelectObject(dc, bitmap);
  EXPECT_EQ(SelectObject(other, bitmap), nullptr);  // one DC at a time
  EXPECT_FALSE(DeleteObject(bitmap));
  SelectObject(dc, stock);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteDC(other));
  EXPECT_FALSE(DeleteDC(dc));
  DIBSECTION section;
  EXPECT_EQ(GetObjectA(bitmap, sizeof section, &section), int(sizeof section));
}

TEST_F(DibSection, DeletedHandlesAreRefused) {
  EXPECT_TRUE(DeleteObject(bitmap));
  DIBSECTION section;
  EXPECT_EQ(GetObjectA(bitmap, sizeof section, &section), 0);
  EXPECT_FALSE(DeleteObject(bitmap));
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
  DeleteDC(dc);
  bitmap = nullptr;
}

// A movie's frames are all one size: each section takes the pixels of the one deleted before
// it, whose pages are already in place, and holds its own frame's pixels. The deleted one's
// handle still fails, though its memory now serves the new section. A section of another size
// gets its own buffer.
TEST_F(DibSection, ADeletedSectionsPixelsServeTheNextOfItsSizeAndItsHandleStillFails) {
  BmpShape second = Fixture(3, 2, 8, BI_RGB, {0x010203, 0x040506, 0x070809});
  second.pixels = Bytes(8, 0x02);
  std::string secondPath = WriteFixture(dir, "second.bmp", MakeBmp(second));
  DIBSECTION first;
  ASSERT_EQ(GetObjectA(bitmap, sizeof first, &first), int(sizeof first));
  HBITMAP deleted = bitmap;
  ASSERT_TRUE(DeleteObject(deleted));
  uint64_t reused = winport::ReusedPixelBuffers();
  bitmap = Load(secondPath);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_NE(bitmap, deleted);
  DIBSECTION now;
  ASSERT_EQ(GetObjectA(bitmap, sizeof now, &now), int(sizeof now));
  EXPECT_EQ(now.dsBm.bmBits, first.dsBm.bmBits);
  EXPECT_EQ(winport::ReusedPixelBuffers(), reused + 1);
  const BYTE* pixels = static_cast<const BYTE*>(now.dsBm.bmBits);
  EXPECT_EQ(Bytes(pixels, pixels + now.dsBmih.biSizeImage),
            (Bytes{2, 2, 2, 0, 2, 2, 2, 0}));  // its own pixels, its padding zero
  DIBSECTION stale;
  EXPECT_EQ(GetObjectA(deleted, sizeof stale, &stale), 0);
  EXPECT_FALSE(DeleteObject(deleted));
  ASSERT_TRUE(DeleteObject(bitmap));
  bitmap = Load(WriteFixture(dir, "wider.bmp", MakeBmp(Fixture(9, 2, 8, BI_RGB, {0}))));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(winport::ReusedPixelBuffers(), reused + 1);
}

// Two sections released in a row: the pixels kept for the next section are the second's, the
// first's go back to the system (under LeakSanitizer, a buffer lost here fails the run), and the
// next section of the size takes the kept one.
TEST_F(DibSection, TwoSectionsReleasedInARowKeepOneBufferAndFreeTheOther) {
  HBITMAP other = Load(path);
  ASSERT_NE(other, nullptr);
  DIBSECTION second;
  ASSERT_EQ(GetObjectA(other, sizeof second, &second), int(sizeof second));
  ASSERT_TRUE(DeleteObject(bitmap));
  ASSERT_TRUE(DeleteObject(other));
  uint64_t reused = winport::ReusedPixelBuffers();
  bitmap = Load(path);
  ASSERT_NE(bitmap, nullptr);
  DIBSECTION now;
  ASSERT_EQ(GetObjectA(bitmap, sizeof now, &now), int(sizeof now));
  EXPECT_EQ(now.dsBm.bmBits, second.dsBm.bmBits) << "the last released buffer is the one kept";
  EXPECT_EQ(winport::ReusedPixelBuffers(), reused + 1);
}

// Shared with readers, as the platform's loader reads: a frame another program reads sharing
// read loads, one a writer holds does not; once loaded, the file is let go.
TEST_F(DibSection, FileIsSharedWithReadersButNotWritersWhileItLoads) {
  HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  HANDLE loaded = Load(path);
  EXPECT_NE(loaded, nullptr);
  DeleteObject(loaded);
  CloseHandle(reader);
  HANDLE held = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Load(path), nullptr);
  CloseHandle(held);
  HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(writer, INVALID_HANDLE_VALUE);
  CloseHandle(writer);
}

struct RefusedLoad {
  std::string name;
  std::string path;
  UINT type;
  int cx, cy;
  UINT flags;
};

TEST_F(DibSection, LoadsOnlyWhatItCanMakeRight) {
  std::vector<RefusedLoad> cases = {
      {"missing_file", dir.Path("missing.bmp"), IMAGE_BITMAP, 0, 0, fromFile},
      {"folder", dir.Root(), IMAGE_BITMAP, 0, 0, fromFile},
      {"empty_name", "", IMAGE_BITMAP, 0, 0, fromFile},
      {"malformed_file", WriteFixture(dir, "malformed.bmp", Bytes{'B', 'M', 0, 0}), IMAGE_BITMAP,
       0, 0, fromFile},
      {"character_device", "/dev/zero", IMAGE_BITMAP, 0, 0, fromFile},
      {"icon_type", path, 1, 0, 0, fromFile},
      {"resource_not_file", path, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION},
      {"stretched_on_load", path, IMAGE_BITMAP, 6, 4, fromFile},
  };
  for (const RefusedLoad& c : cases) {
    EXPECT_EQ(LoadImageA(nullptr, c.path.c_str(), c.type, c.cx, c.cy, c.flags), nullptr)
        << c.name;
  }
  EXPECT_EQ(LoadImageA(nullptr, nullptr, IMAGE_BITMAP, 0, 0, fromFile), nullptr);
  HANDLE sameSize = LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 3, 2, fromFile);
  EXPECT_NE(sameSize, nullptr);
  DeleteObject(sameSize);
}

}  // namespace
