// Strips of frames that ImageMagick wrote, decoded by Qt's own BMP reader: each band of the strip
// must be exactly the frame stacked there, the first on top.
#include "support/test_support.h"
#include "support/ffmpeg_oracle.h"
#include "support/process.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

const int frameCount = 3;

bool HaveConvert() { return access(IMAGEMAGICK_CONVERT, X_OK) == 0; }

// options: ImageMagick's output options, the last of them the output format ("BMP3:"), which
// the file's name follows.
void Convert(const std::string& options, const std::string& output, int seed) {
  std::vector<std::string> arguments = {"-seed", std::to_string(seed), "-size", "37x23", "plasma:"};
  std::istringstream words(options);
  for (std::string word; words >> word;) arguments.push_back(word);
  arguments.back() += output;
  ProcessResult result = RunProgram(IMAGEMAGICK_CONVERT, arguments, "/");
  ASSERT_EQ(result.exitStatus, 0) << options << output << ": " << result.standardError;
}

// The V5 file as a V4 (108-byte) header would have it: the last 16 header bytes dropped.
Bytes AsV4(Bytes file) {
  file.erase(file.begin() + infoHeaderAt + 108, file.begin() + infoHeaderAt + 124);
  Set32(file, biSizeAt, 108);
  Set32(file, bfOffBitsAt, Get32(file, bfOffBitsAt) - 16);
  Set32(file, bfSizeAt, Get32(file, bfSizeAt) - 16);
  return file;
}

// The same picture stored top row first, as top-down writers store it.
Bytes AsTopDown(Bytes file) {
  uint32_t offBits = Get32(file, bfOffBitsAt);
  int32_t height = static_cast<int32_t>(Get32(file, biHeightAt));
  size_t stride = (file.size() - offBits) / height;
  Bytes flipped(file.begin(), file.begin() + offBits);
  for (int32_t row = height - 1; row >= 0; --row) {
    flipped.insert(flipped.end(), file.begin() + offBits + row * stride,
                   file.begin() + offBits + (row + 1) * stride);
  }
  Set32(flipped, biHeightAt, static_cast<uint32_t>(-height));
  return flipped;
}

// Frames that share their colour table: one file's header with its rows rotated per frame.
Bytes RowsRotated(Bytes file, int by) {
  uint32_t offBits = Get32(file, bfOffBitsAt);
  int32_t height = static_cast<int32_t>(Get32(file, biHeightAt));
  size_t stride = (file.size() - offBits) / (height < 0 ? -height : height);
  std::rotate(file.begin() + offBits, file.begin() + offBits + by * stride, file.end());
  return file;
}

struct OracleCase {
  const char* name;
  const char* options;        // ImageMagick's output options
  bool sharedColourTable;     // frames differ only in their rows
  Bytes (*rewrite)(Bytes);    // a change made by hand, or null
};

void PrintTo(const OracleCase& row, std::ostream* out) { *out << row.name; }

class StripOracle : public testing::TestWithParam<OracleCase> {};

TEST_P(StripOracle, EachBandOfTheStripIsItsFrame) {
  if (!HaveConvert()) GTEST_SKIP() << IMAGEMAGICK_CONVERT << " is not installed";
  const OracleCase& row = GetParam();
  TempDir dir;
  for (int number = 0; number < frameCount; ++number) {
    std::string path = dir.Path("frame0" + std::to_string(number) + ".bmp");
    Convert(row.options, path, row.sharedColourTable ? 1 : number + 1);
    Bytes file = ReadBytes(path);
    if (row.sharedColourTable) file = RowsRotated(file, number * 5);
    if (row.rewrite != nullptr) file = row.rewrite(file);
    WriteBytes(path, file);
  }
  ProcessResult result =
      RunProgram("stackle", {std::to_string(frameCount), "frame00.bmp", "strip.bmp"}, dir.Root());
  ASSERT_EQ(result.standardError, "Stackle: Done.\n");

  QImage strip(QString::fromStdString(dir.Path("strip.bmp")), "BMP");
  ASSERT_FALSE(strip.isNull()) << "Qt cannot read the strip";
  ASSERT_EQ(strip.width(), 37);
  ASSERT_EQ(strip.height(), 23 * frameCount);
  for (int number = 0; number < frameCount; ++number) {
    QImage frame(QString::fromStdString(dir.Path("frame0" + std::to_string(number) + ".bmp")),
                 "BMP");
    ASSERT_FALSE(frame.isNull());
    QImage band = strip.copy(0, 23 * number, 37, 23).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(band, frame.convertToFormat(QImage::Format_ARGB32)) << "frame " << number;
  }
}

INSTANTIATE_TEST_SUITE_P(
    ImageMagickFrames, StripOracle,
    testing::Values(
        OracleCase{"truecolor24", "-type TrueColor BMP3:", false, nullptr},
        OracleCase{"truecolor24_v5", "-type TrueColor BMP:", false, nullptr},
        OracleCase{"top_down24", "-type TrueColor BMP3:", false, AsTopDown},
        OracleCase{"palette4", "-colors 16 -type Palette BMP3:", true, nullptr},
        OracleCase{"palette8", "-colors 200 -type Palette -compress None BMP3:", true, nullptr},
        OracleCase{"alpha32_v5", "-alpha set -channel A -evaluate set 50% +channel BMP:", false,
                   nullptr},
        OracleCase{"alpha32_v4", "-alpha set -channel A -evaluate set 50% +channel BMP:", false,
                   AsV4},
        OracleCase{"top_down32_v5", "-alpha set -channel A -evaluate set 70% +channel BMP:", false,
                   AsTopDown}),
    [](const testing::TestParamInfo<OracleCase>& info) { return info.param.name; });

// Frames that carry a colour profile: ImageMagick writes a V5 header with bV5CSType 'MBED' and
// the profile after the pixels for a picture that has one.
const char makeProfile[] =
    "import sys\n"
    "from PIL import ImageCms\n"
    "profile = ImageCms.ImageCmsProfile(ImageCms.createProfile('sRGB'))\n"
    "open(sys.argv[1], 'wb').write(profile.tobytes())\n";

// The profile moved between the colour table and the pixels, where the strip's headers carry it.
Bytes ProfileBeforePixels(Bytes file) {
  uint32_t offBits = Get32(file, bfOffBitsAt);
  size_t start = infoHeaderAt + Get32(file, bV5ProfileDataAt);
  size_t size = Get32(file, bV5ProfileSizeAt);
  Bytes moved(file.begin(), file.begin() + offBits);
  moved.insert(moved.end(), file.begin() + start, file.begin() + start + size);
  moved.insert(moved.end(), file.begin() + offBits, file.begin() + start);
  Set32(moved, bfOffBitsAt, static_cast<uint32_t>(offBits + size));
  Set32(moved, bV5ProfileDataAt, offBits - infoHeaderAt);
  Set32(moved, bfSizeAt, static_cast<uint32_t>(moved.size()));
  return moved;
}

struct ProfileOracleCase {
  const char* name;
  const char* options;      // ImageMagick's output options, ending in the output format
  Bytes (*rewrite)(Bytes);  // a change made by hand, or null
  bool magickReadsFrames;   // ImageMagick 6.9 refuses a frame whose profile precedes its pixels
};

void PrintTo(const ProfileOracleCase& row, std::ostream* out) { *out << row.name; }

class StripProfileOracle : public testing::TestWithParam<ProfileOracleCase> {
 protected:
  void MakeFrames(const ProfileOracleCase& row) {
    ASSERT_EQ(RunPillow(makeProfile, {dir.Path("frames.icc")}).exitStatus, 0);
    profile = ReadBytes(dir.Path("frames.icc"));
    ASSERT_FALSE(profile.empty());
    for (int number = 0; number < frameCount; ++number) {
      std::string path = dir.Path("frame0" + std::to_string(number) + ".bmp");
      std::vector<std::string> arguments = {"-seed", std::to_string(number + 1), "-size", "37x23",
                                            "plasma:", "-profile", dir.Path("frames.icc")};
      std::istringstream words(row.options);
      for (std::string word; words >> word;) arguments.push_back(word);
      arguments.back() += path;
      ProcessResult made = RunConvert(arguments);
      ASSERT_EQ(made.exitStatus, 0) << made.standardError;
      Bytes file = ReadBytes(path);
      ASSERT_EQ(Get32(file, bV5CSTypeAt), profileEmbedded) << "ImageMagick wrote no profile";
      if (row.rewrite != nullptr) WriteBytes(path, row.rewrite(file));
    }
  }

  // Each band of the strip as the reader decodes it is the first frame as it decodes it.
  void ExpectBands(Decoded (*decode)(const std::string&), const char* reader) {
    Decoded strip = decode(dir.Path("strip.bmp"));
    ASSERT_TRUE(strip.read) << reader << " refuses the strip: " << strip.refusal;
    ASSERT_EQ(strip.width, 37);
    ASSERT_EQ(strip.height, 23 * frameCount);
    size_t band = 37 * 23 * 3;
    for (int number = 0; number < frameCount; ++number) {
      Decoded frame = decode(dir.Path("frame0" + std::to_string(number) + ".bmp"));
      ASSERT_TRUE(frame.read) << reader << ": " << frame.refusal;
      EXPECT_EQ(Bytes(strip.pixels.begin() + number * band,
                      strip.pixels.begin() + (number + 1) * band),
                frame.pixels)
          << reader << ", frame " << number;
    }
  }

  TempDir dir;
  Bytes profile;
};

TEST_P(StripProfileOracle, TheStripCarriesTheProfileWhereItsHeaderSaysAndReadersTakeIt) {
  if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick (imagemagick) is not installed";
  if (!HavePillow()) GTEST_SKIP() << "Pillow (python3-pil) makes the profile; it is not installed";
  MakeFrames(GetParam());
  if (HasFatalFailure()) return;
  ProcessResult result =
      RunProgram("stackle", {std::to_string(frameCount), "frame00.bmp", "strip.bmp"}, dir.Root());
  ASSERT_EQ(result.standardError, "Stackle: Done.\n");
  Bytes strip = ReadBytes(dir.Path("strip.bmp"));
  EXPECT_EQ(Get32(strip, bfSizeAt), strip.size());
  EXPECT_EQ(Get32(strip, bV5CSTypeAt), profileEmbedded);
  ASSERT_EQ(Get32(strip, bV5ProfileSizeAt), profile.size());
  size_t start = infoHeaderAt + Get32(strip, bV5ProfileDataAt);
  ASSERT_LE(start + profile.size(), strip.size());
  EXPECT_EQ(Bytes(strip.begin() + start, strip.begin() + start + profile.size()), profile);
  size_t pixelsStart = Get32(strip, bfOffBitsAt);
  EXPECT_TRUE(start + profile.size() <= pixelsStart || start == strip.size() - profile.size())
      << "the profile is not before or after the pixels";
  if (GetParam().magickReadsFrames) {
    ExpectBands(MagickDecode, "ImageMagick");
  } else {
    EXPECT_FALSE(MagickDecode(dir.Path("frame00.bmp")).read) << "ImageMagick now reads the frame";
  }
  ExpectBands(PillowDecode, "Pillow");
}

INSTANTIATE_TEST_SUITE_P(
    ImageMagickFrames, StripProfileOracle,
    testing::Values(
        ProfileOracleCase{"profile_after_pixels24", "-type TrueColor BMP:", nullptr, true},
        ProfileOracleCase{"profile_before_pixels24", "-type TrueColor BMP:", ProfileBeforePixels,
                          false},
        ProfileOracleCase{"profile_after_pixels32",
                          "-alpha set -channel A -evaluate set 50% +channel BMP:", nullptr, true}),
    [](const testing::TestParamInfo<ProfileOracleCase>& info) { return info.param.name; });

}  // namespace
