// The preview playing a movie of 1.8 GB: it reads the part of one frame in view at a time, so
// the process's peak memory while it plays stays under half a frame, and every frame it shows
// is the right one.
#include "support/avi_movies.h"
#include "support/test_support.h"

#include "animate_control.h"
#include "common_controls.h"
#include "winport/user/dialog_template.h"

#include <commctrl.h>

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Each frame carries its number in four bytes at the middle of the 1920x1080 frame, which the
// centred control shows: the pixel at (960, 540) and the blue of the next.
constexpr int middleX = 960, middleY = 540;

void Stamp(Bytes& pixels, uint32_t frame) {
  size_t storedRow = 1080 - 1 - middleY;  // bottom-up
  Set32(pixels, storedRow * StrideOf(1920, 24) + middleX * 3, frame);
}

uint32_t StampShown(const winport::AnimationPlayer& player) {
  const uint32_t* middle = player.Picture().data() +
                           size_t(middleY - player.ViewTop()) * player.ViewWidth() +
                           (middleX - player.ViewLeft());
  return (middle[0] & 0xFF) | (middle[0] >> 8 & 0xFF) << 8 | (middle[0] >> 16 & 0xFF) << 16 |
         (middle[1] & 0xFF) << 24;
}

// Kibibytes of a /proc/self/status field: VmHWM is the peak of VmRSS since it was last reset.
long StatusKib(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  }
  return -1;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

TEST(LargePreview, PlaysAMovieOfGigabytesWithinAFewFramesOfMemory) {
  const int frames = 300;
  TempDir dir;
  std::string path = dir.Path("large.avi");
  EngineMovie movie;
  movie.header = HeaderOf(1920, 1080, 24);
  movie.rate = 30;
  WriteMovieFrames(path, movie, frames, [&](int i, Bytes& pixels) {
    if (pixels.empty()) pixels = PatternFrame(movie.header, 0);
    Stamp(pixels, static_cast<uint32_t>(i));
  });
  ASSERT_GT(std::filesystem::file_size(path), uint64_t{1800000000});

  auto dialog = std::make_unique<QWidget>();
  winport::ControlTemplate preview;
  preview.style = WS_CHILD | WS_VISIBLE | WS_BORDER | ACS_CENTER | ACS_AUTOPLAY;
  preview.className = "SysAnimate32";
  auto* control = dynamic_cast<winport::AnimateControl*>(
      winport::CreateCommonControl(preview, {10, 10, 420, 166}, dialog.get(), nullptr));
  ASSERT_NE(control, nullptr);
  uint64_t now = 0;
  control->SetClock([&now] { return now; });
  dialog->show();
  // One picture of the control for every frame's painting, made before the measure begins.
  QImage screen(control->size(), QImage::Format_RGB32);
  control->render(&screen);

  ResetPeak();
  long before = StatusKib("VmRSS");
  LRESULT opened = 0;
  ASSERT_TRUE(winport::SendCommonControlMessage(control, ACM_OPENA, 0,
                                                reinterpret_cast<LPARAM>(path.c_str()), opened));
  ASSERT_EQ(opened, TRUE);
  int wrong = 0;
  for (int k = 0; k < frames; ++k) {
    now = uint64_t(k) * 1000000 / 30 + 1000;
    control->Tick();
    control->render(&screen);  // paints the frame as a screen would get it
    if (StampShown(control->Player()) != uint32_t(k)) ++wrong;
  }
  long peak = StatusKib("VmHWM");
  EXPECT_EQ(wrong, 0) << "frames shown out of turn";

  long frameKib = long(movie.header.biSizeImage) / 1024;
  // The rows in view as read and their picture at four bytes a pixel: about a twentieth of a
  // frame for a control of 418 x 164; a whole frame read or converted would pass a half.
  EXPECT_LT(peak - before, frameKib / 2) << "peak " << peak << " KiB, " << before << " KiB before";
  LRESULT closed = 0;
  winport::SendCommonControlMessage(control, ACM_OPENA, 0, 0, closed);
  dialog.reset();
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
