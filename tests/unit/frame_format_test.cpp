#include "kinetro/declared_format.h"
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

// Writes bytes as the frame file path and reads what it declares through a handle, as the
// engine does; -1 when the file cannot be opened.
int ReadDeclaredFrom(const std::string& path, const Bytes& bytes) {
  WriteBytes(path, bytes);
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  FileState opened;
  DeclaredFormat format;
  int read = ReadFileState(file, opened) ? ReadDeclaredFormat(file, opened, format) : -1;
  CloseHandle(file);
  return read;
}

class DeclaredFormats : public testing::TestWithParam<DeclaredCase> {
 protected:
  TempDir dir;
};

TEST_P(DeclaredFormats, AreReadOnlyFromFilesHoldingTheRowsTheyDeclare) {
  const DeclaredCase& row = GetParam();
  EXPECT_EQ(ReadDeclaredFrom(dir.Path("frame.bmp"), row.bytes), row.read);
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
  EXPECT_EQ(ReadDeclaredFrom(dir.Path("frame.bmp"), HeaderKindFrame(GetParam())),
            GetParam().known ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DeclaredHeaderKinds, testing::ValuesIn(HeaderKindCases()),
                         HeaderKindCaseName);

}  // namespace
