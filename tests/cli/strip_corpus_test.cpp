// Every file of the public BMP suite, stacked with itself: a strip Qt reads as the file twice
// over, or one clean refusal; never a crash, a hang or a second message.
#include "support/test_support.h"
#include "support/process.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

bool IsOneBox(const std::string& standardError) {
  if (standardError == "Stackle: Done.\n") return true;
  static const char* refusals[] = {"Can't open input file", "Error reading file header",
                                   "Invalid file header", "Error reading info header",
                                   "Invalid image size", "Error reading file"};
  for (const char* text : refusals) {
    if (standardError == std::string("Stackle: warning: ") + text + "\n  f0.bmp\n") return true;
  }
  return false;
}

void StackWithItself(const std::filesystem::path& file, int& stacked) {
  TempDir dir;
  std::filesystem::copy_file(file, dir.Path("f0.bmp"));
  std::filesystem::copy_file(file, dir.Path("f1.bmp"));
  ProcessResult result = RunProgram("stackle", {"2", "f0.bmp", "strip.bmp"}, dir.Root());
  EXPECT_EQ(result.exitStatus, 0) << file;
  EXPECT_TRUE(IsOneBox(result.standardError)) << file << ": " << result.standardError;
  if (result.standardError != "Stackle: Done.\n") return;
  ++stacked;
  QImage frame(QString::fromStdString(file.string()), "BMP");
  QImage strip(QString::fromStdString(dir.Path("strip.bmp")), "BMP");
  if (frame.isNull()) return;  // nothing to compare with: Qt refuses the frame itself
  ASSERT_FALSE(strip.isNull()) << file << ": Qt reads the frame but not its strip";
  ASSERT_EQ(strip.size(), QSize(frame.width(), 2 * frame.height())) << file;
  QImage expected = frame.convertToFormat(QImage::Format_ARGB32);
  for (int band = 0; band < 2; ++band) {
    QImage part = strip.copy(0, band * frame.height(), frame.width(), frame.height());
    EXPECT_EQ(part.convertToFormat(QImage::Format_ARGB32), expected) << file << " band " << band;
  }
}

TEST(StripCorpus, EveryBmpSuiteFileStacksOrIsRefusedOnce) {
  std::filesystem::path corpus(BMPSUITE_DIR);
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no BMP suite at " << corpus;
  int files = 0, stacked = 0;
  for (const char* folder : {"g", "q", "b"}) {
    for (const auto& entry : std::filesystem::directory_iterator(corpus / folder)) {
      if (entry.path().extension() != ".bmp") continue;
      ++files;
      StackWithItself(entry.path(), stacked);
    }
  }
  EXPECT_GT(files, 80);
  EXPECT_GT(stacked, 40);  // the uncompressed files of 40 bytes and more
}

}  // namespace
