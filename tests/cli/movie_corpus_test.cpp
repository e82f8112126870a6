// Every good file of the public BMP suite, written as a two-frame movie: ffmpeg must decode each
// frame to the colours Qt's own reader sees in the file, whatever its depth, header or order.
#include "support/test_support.h"
#include "support/ffmpeg_oracle.h"
#include "support/process.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The largest difference of one colour channel between ffmpeg's frame and Qt's picture.
int LargestDifference(const Bytes& decoded, const QImage& expected) {
  int largest = 0;
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      QRgb pixel = expected.pixel(x, y);
      const uint8_t* bgr = &decoded[(static_cast<size_t>(y) * expected.width() + x) * 3];
      for (auto [ours, theirs] : {std::pair<int, int>{bgr[0], qBlue(pixel)},
                                  {bgr[1], qGreen(pixel)}, {bgr[2], qRed(pixel)}}) {
        largest = std::max(largest, std::abs(ours - theirs));
      }
    }
  }
  return largest;
}

TEST(MovieCorpus, EveryGoodBmpSuiteFilePlaysInItsOwnColours) {
  std::filesystem::path good = std::filesystem::path(BMPSUITE_DIR) / "g";
  if (!std::filesystem::is_directory(good)) GTEST_SKIP() << "no BMP suite at " << good;
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg and ffprobe are needed to read the movies";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(good)) {
    if (entry.path().extension() != ".bmp") continue;
    ++files;
    TempDir dir;
    std::filesystem::copy_file(entry.path(), dir.Path("f0.bmp"));
    std::filesystem::copy_file(entry.path(), dir.Path("f1.bmp"));
    ProcessResult result = RunProgram("kinetro", {"2", "10", "f0.bmp", "movie.avi"}, dir.Root());
    ASSERT_EQ(result.standardError, "Kinetro: Done.\n") << entry.path();
    QImage frame(QString::fromStdString(entry.path().string()), "BMP");
    ASSERT_FALSE(frame.isNull()) << entry.path();
    Bytes decoded = DecodeMovie(dir.Path("movie.avi"));
    size_t frameBytes = static_cast<size_t>(frame.width()) * frame.height() * 3;
    ASSERT_EQ(decoded.size(), 2 * frameBytes) << entry.path();
    // Qt widens a 5-bit channel by shifting (31 becomes 248), ffmpeg and our loader by repeating
    // its top bits (31 becomes 255): up to 7 levels apart, and for 16-bit files only.
    int tolerance = entry.path().filename().string().rfind("rgb16", 0) == 0 ? 7 : 0;
    EXPECT_LE(LargestDifference(decoded, frame), tolerance) << entry.path();
    EXPECT_EQ(Bytes(decoded.begin(), decoded.begin() + frameBytes),
              Bytes(decoded.begin() + frameBytes, decoded.end())) << entry.path();
  }
  EXPECT_GT(files, 20);
}

}  // namespace
