#include "../../kinetro/frame_format.h"
#include "support/header_kind_cases.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each row is one frame file; the check reads what its headers declare and whether the file
// holds the rows they declare. Platform loaders differ on a short file (some fill the missing
// rows with zeros), so this check is the one that refuses it on every build.
struct DeclaredCase {
  const char* file;
  Bytes bytes;
  int read;
};

void PrintTo(const DeclaredCase& row, std::ostream* out) { *out << row.file; }

Bytes Cut(Bytes bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

BmpShape Palettized() {
  BmpShape shape{5, 3, 8};
  shape.palette.assign(256, 0x203040);
  return shape;
}

BmpShape Rle8() {
  BmpShape shape = Palettized();
  shape.width = 4;
  shape.height = 2;
  shape.compression = BI_RLE8;
  shape.pixels = Bytes{4, 1, 0, 0, 4, 2, 0, 1};  // two runs of 4, end of line, end of bitmap
  return shape;
}

BmpShape Core() {
  BmpShape shape{4, 2, 24};
  shape.infoSize = 12;
  return shape;
}

const Bytes rgb24 = MakeBmp(BmpShape{});  // 4 x 2: 54 bytes of headers, 2 rows of 12
const Bytes bitfields16 = MakeBmp(BmpShape{3, 2, 16, BI_BITFIELDS, 40, {0x7C00, 0x3E0, 0x1F}});

class DeclaredFormats : public testing::TestWithParam<DeclaredCase> {
 protected:
  TempDir dir;
};

TEST_P(DeclaredFormats, AreReadOnlyFromFilesHoldingTheRowsTheyDeclare) {
  const DeclaredCase& row = GetParam();
  std::string name = dir.Path("frame.bmp");
  WriteBytes(name, row.bytes);
  HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FileState opened;
  ASSERT_TRUE(ReadFileState(file, opened));
  DeclaredFormat format;
  EXPECT_EQ(ReadDeclaredFormat(file, opened, format), row.read);
  CloseHandle(file);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DeclaredFormats,
    testing::Values(
        DeclaredCase{"whole", rgb24, 1},
        DeclaredCase{"bytes_after_the_rows", MakeBmp(BmpShape{4, 2, 24, BI_RGB, 40, {}, {}, 0, 0,
                                                              0, 6}), 1},
        DeclaredCase{"one_byte_short", Cut(rgb24, rgb24.size() - 1), 0},
        DeclaredCase{"last_row_missing", Cut(rgb24, 54 + 12), 0},
        DeclaredCase{"headers_only", Cut(rgb24, 54), 0},
        DeclaredCase{"palettized_whole", MakeBmp(Palettized()), 1},
        DeclaredCase{"palettized_short", Cut(MakeBmp(Palettized()), MakeBmp(Palettized()).size() - 2),
                     0},
        DeclaredCase{"bit_fields_short", Cut(bitfields16, bitfields16.size() - 1), 0},
        DeclaredCase{"core_header_whole", MakeBmp(Core()), 1},
        DeclaredCase{"core_header_short", Cut(MakeBmp(Core()), MakeBmp(Core()).size() - 1), 0},
        // Compressed rows have no size of their own: the loader finds where their codes end.
        DeclaredCase{"rle8_codes_cut", Cut(MakeBmp(Rle8()), MakeBmp(Rle8()).size() - 2), 1}),
    [](const testing::TestParamInfo<DeclaredCase>& info) { return info.param.file; });

}  // namespace

namespace {

class DeclaredHeaderKinds : public testing::TestWithParam<HeaderKindCase> {
 protected:
  TempDir dir;
};

TEST_P(DeclaredHeaderKinds, AreReadForEveryKindOfTheOneTable) {
  std::string name = dir.Path("frame.bmp");
  WriteBytes(name, HeaderKindFrame(GetParam()));
  HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FileState opened;
  ASSERT_TRUE(ReadFileState(file, opened));
  DeclaredFormat format;
  EXPECT_EQ(ReadDeclaredFormat(file, opened, format), GetParam().known ? 1 : 0);
  CloseHandle(file);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DeclaredHeaderKinds, testing::ValuesIn(HeaderKindCases()),
                         HeaderKindName);

}  // namespace
