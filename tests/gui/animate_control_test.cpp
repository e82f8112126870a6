// The animation control as Kinetro's preview uses it, on a clock the test drives: the frame it
// shows at a given time is the movie's frame as ffmpeg decodes it, for our movies of every depth,
// ffmpeg's raw movies and another writer's quirks; a closed clip lets go of its file at once; a
// damaged movie leaves it empty or on its last good frame.
#include "kinetro/kinetro_ids.h"
#include "animate_control.h"
#include "common_controls.h"
#include "winport/user/dialog_template.h"
#include "support/avi_movies.h"
#include "support/ffmpeg_oracle.h"
#include "support/process.h"
#include "support/test_support.h"

#include <commctrl.h>

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The preview's styles in Kinetro's template.
constexpr DWORD previewStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | ACS_CENTER | ACS_AUTOPLAY;

// ---- movies ------------------------------------------------------------------------------------

struct Movie {
  std::string path;
  int width = 0;
  int height = 0;
  int frames = 0;
  Bytes decoded;  // every frame as ffmpeg decodes it: bgr24, top row first

  Bytes Frame(int k) const {
    size_t bytes = static_cast<size_t>(width) * height * 3;
    return Bytes(decoded.begin() + k * bytes, decoded.begin() + (k + 1) * bytes);
  }
};

// Frames f0.bmp, f1.bmp, ... of shape, each with pixel bytes of its own, joined by Kinetro.
Movie OurMovie(const TempDir& dir, BmpShape shape, int frames, int fps) {
  for (int i = 0; i < frames; ++i) {
    shape.seed = static_cast<uint8_t>(i * 37 + 5);
    WriteBytes(dir.Path("f" + std::to_string(i) + ".bmp"), MakeBmp(shape));
  }
  ProcessResult run = RunProgram(
      "kinetro", {std::to_string(frames), std::to_string(fps), "f0.bmp", "movie.avi"}, dir.Root());
  EXPECT_EQ(run.standardError, "Kinetro: Done.\n");
  return {dir.Path("movie.avi"), shape.width, std::abs(shape.height), frames,
          DecodeMovie(dir.Path("movie.avi"))};
}

// ffmpeg's test picture, which changes from frame to frame, as raw video.
Movie FfmpegMovie(const TempDir& dir, const std::string& pixelFormat, bool bottomUp, int fps) {
  std::string path = dir.Path("ffmpeg.avi");
  std::vector<std::string> arguments = {
      "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=24x14:rate=" + std::to_string(fps),
      "-frames:v", "4", "-c:v", "rawvideo", "-pix_fmt", pixelFormat};
  if (bottomUp) arguments.insert(arguments.end(), {"-flipped_raw_rgb", "1"});
  arguments.push_back(path);
  ProcessResult run = RunProgram("/usr/bin/ffmpeg", arguments, dir.Root());
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  return {path, 24, 14, 4, DecodeMovie(path)};
}

// Movies in the formats Kinetro never writes (its bitmap loader widens 1- and 4-bit frames to 8
// bits and 5-6-5 frames to 24), written through the AVIFile calls as the movie engine calls
// them: 1 or 4 bits with a grey colour table, 16 bits with 5-6-5 masks as BI_BITFIELDS.
Movie CallsMovie(const TempDir& dir, WORD bits, int fps) {
  std::string path = dir.Path("calls.avi");
  EngineMovie movie;
  movie.header = HeaderOf(13, 5, bits);
  movie.rate = static_cast<DWORD>(fps);
  if (bits <= 8) {
    movie.palette = GreyRamp(1 << bits);
    movie.header.biClrUsed = 1u << bits;
  } else {
    // The masks go behind the header where a colour table would.
    movie.header.biCompression = BI_BITFIELDS;
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    movie.palette.resize(3);
    std::memcpy(movie.palette.data(), masks, sizeof masks);
  }
  for (int i = 0; i < 4; ++i) movie.frames.push_back(PatternFrame(movie.header, i));
  WriteEngineMovie(path, movie);
  return {path, 13, 5, 4, DecodeMovie(path)};
}

// Where frame k's chunk starts in the movi list: "00db" and the frame's size (the indexes name
// the id too, but never with the size behind it).
size_t FrameChunk(const Bytes& bytes, int k, uint32_t frameBytes) {
  for (size_t at = 0; at + 8 <= bytes.size(); ++at) {
    if (FourCcAt(bytes, at) == "00db" && Get32(bytes, at + chunkSizeAt) == frameBytes &&
        k-- == 0)
      return at;
  }
  ADD_FAILURE() << "frame chunk not found";
  return 0;
}

// What other writers leave in a movie, made from ours after ffmpeg has decoded it.
enum class Quirk { none, otherWriter, noStreamRate, noRateAnywhere };

void Apply(Quirk quirk, const Movie& movie, int fps) {
  if (quirk == Quirk::none) return;
  Bytes bytes = ReadBytes(movie.path);
  size_t strh = FindFourCc(bytes, "strh"), avih = FindFourCc(bytes, "avih");
  size_t period = avih + avihAt.dwMicroSecPerFrame, rate = strh + strhAt.dwRate;
  if (quirk == Quirk::otherWriter) {
    SetFourCc(bytes, FindFourCc(bytes, "indx"), "JUNK");  // idx1 alone lists the frames
    Set32(bytes, strh + strhAt.fccHandler, 0);            // no stream handler
    Set32(bytes, period, static_cast<uint32_t>(fps));      // the rate where the period belongs
  }
  if (quirk == Quirk::noStreamRate || quirk == Quirk::noRateAnywhere) Set32(bytes, rate, 0);
  if (quirk == Quirk::noRateAnywhere) Set32(bytes, period, 0);
  WriteBytes(movie.path, bytes);
}

std::vector<uint32_t> Palette(int count) {
  std::vector<uint32_t> palette;
  for (int i = 0; i < count; ++i)
    palette.push_back(uint32_t(i * 3 & 0xFF) << 16 | uint32_t(255 - i) << 8 |
                      uint32_t(i * 7 & 0xFF));
  return palette;
}

BmpShape Shape(LONG width, LONG height, WORD bits) {
  BmpShape shape;
  shape.width = width;
  shape.height = height;
  shape.bitCount = bits;
  if (bits <= 8) shape.palette = Palette(1 << bits);
  return shape;
}

// ---- the control on a test clock ---------------------------------------------------------------

winport::ControlTemplate AnimateTemplate(DWORD style) {
  winport::ControlTemplate control;
  control.style = style;
  control.id = IDC_PREVIEW;  // as in Kinetro's dialog
  control.className = "SysAnimate32";
  control.text = "Animate1";
  return control;
}

class Preview : public ::testing::Test {
 protected:
  void Create(DWORD style, const QRect& pixels) {
    dialog->resize(pixels.right() + 20, pixels.bottom() + 20);
    QWidget* widget =
        winport::CreateCommonControl(AnimateTemplate(style), pixels, dialog.get(), nullptr);
    control = dynamic_cast<winport::AnimateControl*>(widget);
    ASSERT_NE(control, nullptr);
    control->SetClock([this] { return now; });
    dialog->show();
  }
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = -12345;
    EXPECT_TRUE(winport::SendCommonControlMessage(control, message, wParam, lParam, result));
    return result;
  }
  LRESULT Open(const std::string& path) {
    return Send(ACM_OPENA, 0, reinterpret_cast<LPARAM>(path.c_str()));
  }
  // Lets the given time pass since the test began and lets the timer's work happen.
  void At(uint64_t microseconds) {
    now = start + microseconds;
    control->Tick();
  }
  QImage Shown() const { return control->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  QRgb Background() const { return control->palette().window().color().rgb(); }
  void TearDown() override {
    dialog.reset();
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
  }

  static constexpr uint64_t start = 5000000;
  uint64_t now = start;
  std::unique_ptr<QWidget> dialog = std::make_unique<QWidget>();
  winport::AnimateControl* control = nullptr;
};

// The pixels of area as bgr24, top row first, as ffmpeg gives a frame.
Bytes Pixels(const QImage& image, const QRect& area) {
  Bytes out;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      QRgb pixel = image.pixel(x, y);
      out.insert(out.end(), {uint8_t(qBlue(pixel)), uint8_t(qGreen(pixel)), uint8_t(qRed(pixel))});
    }
  }
  return out;
}

// How many pixels of inner, outside except, are not colour.
int OtherThan(const QImage& image, const QRect& inner, const QRect& except, QRgb colour) {
  int count = 0;
  for (int y = inner.top(); y <= inner.bottom(); ++y) {
    for (int x = inner.left(); x <= inner.right(); ++x) {
      if (!except.contains(x, y) && image.pixel(x, y) != colour) ++count;
    }
  }
  return count;
}

// ---- the frame shown at a time -----------------------------------------------------------------

struct MovieCase {
  const char* name;
  std::function<Movie(const TempDir&, int fps)> write;
  Quirk quirk;
  int playedFps;  // the rate it must play at: the movie's own, 10, unless no header gives one
};

const MovieCase movieCases[] = {
    {"ours_8_bit", [](auto& d, int f) { return OurMovie(d, Shape(13, 5, 8), 4, f); }, Quirk::none,
     10},
    {"ours_16_bit_555", [](auto& d, int f) { return OurMovie(d, Shape(13, 5, 16), 4, f); },
     Quirk::none, 10},
    {"ours_24_bit", [](auto& d, int f) { return OurMovie(d, Shape(13, 5, 24), 4, f); },
     Quirk::none, 10},
    {"ours_24_bit_top_down", [](auto& d, int f) { return OurMovie(d, Shape(13, -5, 24), 4, f); },
     Quirk::none, 10},
    {"ours_32_bit", [](auto& d, int f) { return OurMovie(d, Shape(13, 5, 32), 4, f); },
     Quirk::none, 10},
    {"calls_1_bit", [](auto& d, int f) { return CallsMovie(d, 1, f); }, Quirk::none, 10},
    {"calls_4_bit", [](auto& d, int f) { return CallsMovie(d, 4, f); }, Quirk::none, 10},
    {"calls_16_bit_565_bit_fields", [](auto& d, int f) { return CallsMovie(d, 16, f); },
     Quirk::none, 10},
    {"ffmpeg_pal8", [](auto& d, int f) { return FfmpegMovie(d, "pal8", false, f); },
     Quirk::none, 10},
    {"ffmpeg_bgr24", [](auto& d, int f) { return FfmpegMovie(d, "bgr24", false, f); },
     Quirk::none, 10},
    {"ffmpeg_bgr24_bottom_up", [](auto& d, int f) { return FfmpegMovie(d, "bgr24", true, f); },
     Quirk::none, 10},
    {"ffmpeg_rgb555le", [](auto& d, int f) { return FfmpegMovie(d, "rgb555le", false, f); },
     Quirk::none, 10},
    {"ffmpeg_bgra", [](auto& d, int f) { return FfmpegMovie(d, "bgra", false, f); },
     Quirk::none, 10},
    {"other_writer_idx1_only_no_handler_inverted_period",
     [](auto& d, int f) { return OurMovie(d, Shape(13, 5, 24), 4, f); }, Quirk::otherWriter, 10},
    {"no_stream_rate_plays_at_the_main_headers",
     [](auto& d, int f) { return OurMovie(d, Shape(13, 5, 8), 4, f); }, Quirk::noStreamRate, 10},
    {"no_rate_anywhere_plays_at_15",
     [](auto& d, int f) { return OurMovie(d, Shape(13, 5, 8), 4, f); }, Quirk::noRateAnywhere,
     15},
};

void PrintTo(const MovieCase& c, std::ostream* out) { *out << c.name; }

class PreviewPlays : public Preview, public ::testing::WithParamInterface<MovieCase> {};

TEST_P(PreviewPlays, FrameShownAtEachTimeIsTheMoviesFrame) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg decodes the movies";
  const MovieCase& c = GetParam();
  TempDir dir;
  Movie movie = c.write(dir, 10);
  ASSERT_EQ(movie.decoded.size(), size_t(movie.width) * movie.height * 3 * movie.frames);
  ASSERT_NE(movie.Frame(0), movie.Frame(1)) << "frames that differ, so that time shows";
  Apply(c.quirk, movie, 10);
  // The clip centred with 6 pixels to spare on each side, inside a 1-pixel border.
  Create(previewStyle, {7, 20, movie.width + 14, movie.height + 14});
  QRect clip(7, 7, movie.width, movie.height);
  ASSERT_EQ(Open(movie.path), TRUE);

  uint64_t period = 1000000 / c.playedFps;
  for (int k = 0; k <= movie.frames; ++k) {  // once round, and the first frame again
    At(k * period + period / 2);
    QImage shown = Shown();
    EXPECT_TRUE(Pixels(shown, clip) == movie.Frame(k % movie.frames)) << "at frame " << k;
    EXPECT_EQ(OtherThan(shown, control->rect().adjusted(1, 1, -1, -1), clip, Background()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Movies, PreviewPlays, ::testing::ValuesIn(movieCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- what the styles and messages give ---------------------------------------------------------

TEST_F(Preview, EmptyAtStartInsideItsBorder) {
  Create(previewStyle, {7, 20, 60, 40});
  QImage shown = Shown();
  QRect client = control->rect().adjusted(1, 1, -1, -1);
  EXPECT_EQ(OtherThan(shown, client, {}, Background()), 0);
  QRgb border = control->palette().windowText().color().rgb();
  EXPECT_NE(border, Background());
  EXPECT_EQ(OtherThan(shown, control->rect(), client, border), 0) << "a one-pixel frame";
  EXPECT_FALSE(control->Player().IsOpen());
}

// Whether one of the outermost two lines of device pixels on each side is all colour, along the
// whole side but its corners: at a fractional scale a line of one logical pixel covers one
// device pixel or two.
bool FramedBy(const QImage& image, QRgb colour) {
  auto line = [&](int x0, int y0, int dx, int dy, int length) {
    for (int i = 1; i < length - 1; ++i)
      if (image.pixel(x0 + i * dx, y0 + i * dy) != colour) return false;
    return true;
  };
  int w = image.width(), h = image.height();
  bool top = line(0, 0, 1, 0, w) || line(0, 1, 1, 0, w);
  bool bottom = line(0, h - 1, 1, 0, w) || line(0, h - 2, 1, 0, w);
  bool left = line(0, 0, 0, 1, h) || line(1, 0, 0, 1, h);
  bool right = line(w - 1, 0, 0, 1, h) || line(w - 2, 0, 0, 1, h);
  return top && bottom && left && right;
}

// Run by ctest at every scale factor and at a font DPI of 144 as well: the one-pixel frame is
// whole on each side, empty and with a clip larger than the control painted inside it.
TEST_F(Preview, BorderIsWholeAtThisScale) {
  TempDir dir;
  EngineMovie movie;
  movie.header = HeaderOf(90, 70, 24);
  movie.frames = {PatternFrame(movie.header, 0), PatternFrame(movie.header, 1)};
  WriteEngineMovie(dir.Path("large.avi"), movie);
  for (QSize size : {QSize(60, 40), QSize(61, 43)}) {
    Create(previewStyle, {7, 20, size.width(), size.height()});
    QRgb border = control->palette().windowText().color().rgb();
    EXPECT_TRUE(FramedBy(Shown(), border)) << "empty, " << size.width() << " x " << size.height()
                                           << " at " << control->devicePixelRatioF();
    ASSERT_EQ(Open(dir.Path("large.avi")), TRUE);
    EXPECT_TRUE(FramedBy(Shown(), border)) << "playing, " << size.width() << " x "
                                           << size.height();
    delete control;
  }
}

TEST_F(Preview, LargerClipIsCutNotScaled) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg decodes the movies";
  TempDir dir;
  Movie movie = OurMovie(dir, Shape(33, 17, 24), 2, 10);
  // Client 21 x 9: the clip loses 6 columns and 4 rows on each side.
  Create(previewStyle, {7, 20, 23, 11});
  ASSERT_EQ(Open(movie.path), TRUE);
  QImage shown = Shown();
  Bytes frame = movie.Frame(0), middle;
  for (int y = 4; y < 13; ++y) {
    auto row = frame.begin() + (y * 33 + 6) * 3;
    middle.insert(middle.end(), row, row + 21 * 3);
  }
  EXPECT_TRUE(Pixels(shown, {1, 1, 21, 9}) == middle);
  // Only what is seen is read and held.
  const winport::AnimationPlayer& player = control->Player();
  EXPECT_EQ(QRect(player.ViewLeft(), player.ViewTop(), player.ViewWidth(), player.ViewHeight()),
            QRect(6, 4, 21, 9));
  EXPECT_EQ(player.Picture().size(), size_t{21 * 9});

  // Grown, the control shows more of the clip, read again at once: the whole of it here.
  control->resize(37, 21);
  Bytes whole = Pixels(Shown(), {2, 2, 33, 17});
  EXPECT_TRUE(whole == frame) << "the whole clip, centred";
  EXPECT_EQ(player.Picture().size(), size_t{33 * 17});
}

// ---- palette changes ---------------------------------------------------------------------------

// After frame k of 0..3 entries 10 + 30k to 49 + 30k change; after the last frame all 256
// (count 0), which no frame shows.
Bytes ChangesMovie(int frames, bool indexed) {
  std::vector<Bytes> changes;
  for (int k = 0; k < frames; ++k) {
    changes.push_back(k + 1 < frames ? PaletteChangeChunk(10 + 30 * k, 40, 40, k + 1)
                                     : PaletteChangeChunk(0, 0, 256, k + 1));
  }
  return PaletteChangeMovie(changes, indexed);
}

class PreviewPalette : public Preview, public ::testing::WithParamInterface<bool> {};

// Each frame shows in the colours of the changes before it, as ffmpeg decodes it; round again,
// the first frames have their first colours back.
TEST_P(PreviewPalette, ChangesColourTheFramesAfterThem) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg decodes the movies";
  TempDir dir;
  const int frames = 5;
  Movie movie{dir.Path("palchange.avi"), 16, 16, frames, {}};
  WriteBytes(movie.path, ChangesMovie(frames, GetParam()));
  movie.decoded = DecodeMovie(movie.path);
  ASSERT_EQ(movie.decoded.size(), size_t{16 * 16 * 3 * frames});
  for (int k = 1; k < frames; ++k)
    ASSERT_NE(movie.Frame(k), movie.Frame(k - 1)) << "ffmpeg shows the change before " << k;
  Create(previewStyle, {7, 20, 30, 30});
  QRect clip(7, 7, 16, 16);
  ASSERT_EQ(Open(movie.path), TRUE);
  for (int k = 0; k < 2 * frames + 2; ++k) {  // twice round and on
    At(k * 100000 + 50000);
    EXPECT_TRUE(Pixels(Shown(), clip) == movie.Frame(k % frames)) << "at frame " << k;
  }
  // Played from a later frame straight away, the changes before it are all made.
  EXPECT_EQ(Send(ACM_PLAY, 1, MAKELONG(3, 3)), TRUE);
  At(2 * frames * 100000 + 250000);
  EXPECT_TRUE(Pixels(Shown(), clip) == movie.Frame(3));
}

INSTANTIATE_TEST_SUITE_P(Movies, PreviewPalette, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "listed_in_idx1" : "no_index_walked");
});

// ---- presenting at the movie's rate ------------------------------------------------------------

struct RateCase {
  int fps;
  uint64_t lateMicroseconds;  // how late the timer wakes each time, as a busy machine's does
};

const RateCase rates[] = {{30, 300}, {120, 300}, {240, 300}, {240, 900}, {60, 0}};

void PrintTo(const RateCase& c, std::ostream* out) { *out << c.fps << " fps"; }

class PreviewRate : public Preview, public ::testing::WithParamInterface<RateCase> {};

// The control's timer, followed on a test clock: each frame comes on its due time, however
// fast the movie, and none is skipped while the machine keeps up.
TEST_P(PreviewRate, EveryFrameIsPresentedWhileTheMachineKeepsUp) {
  const RateCase& c = GetParam();
  TempDir dir;
  EngineMovie movie;
  movie.header = HeaderOf(8, 4, 24);
  movie.rate = static_cast<DWORD>(c.fps);
  for (int i = 0; i < 10; ++i) movie.frames.push_back(PatternFrame(movie.header, i));
  WriteEngineMovie(dir.Path("rate.avi"), movie);
  Create(previewStyle, {7, 20, 40, 30});
  ASSERT_EQ(Open(dir.Path("rate.avi")), TRUE);

  int presented = 0, skipped = 0, shown = control->Player().FrameShown();
  const uint64_t seconds = 3;
  while (now < start + seconds * 1000000) {
    int wait = control->NextWaitMs();
    ASSERT_GE(wait, 0) << "the timer runs while the movie plays";
    now += uint64_t(wait) * 1000 + c.lateMicroseconds;
    control->Tick();
    int frame = control->Player().FrameShown();
    if (frame == shown) continue;
    ++presented;
    skipped += (frame - shown + 10) % 10 - 1;
    shown = frame;
  }
  EXPECT_EQ(skipped, 0);
  EXPECT_GE(presented, int(seconds) * c.fps - 1);
}

// The wait is the time to the next frame's due time rounded up to whole milliseconds and no
// more: the timer wakes at or after each due time and less than a millisecond after it.
TEST_F(Preview, TheTimerWakesWithinAMillisecondOfEachDueTime) {
  TempDir dir;
  EngineMovie movie;
  movie.header = HeaderOf(8, 4, 24);
  movie.rate = 30;  // 33 333 us a frame: no whole number of milliseconds
  for (int i = 0; i < 10; ++i) movie.frames.push_back(PatternFrame(movie.header, i));
  WriteEngineMovie(dir.Path("due.avi"), movie);
  Create(previewStyle, {7, 20, 40, 30});
  ASSERT_EQ(Open(dir.Path("due.avi")), TRUE);
  for (int k = 0; k < 20; ++k) {
    uint64_t due = control->Player().NextChangeAt(now);
    int wait = control->NextWaitMs();
    ASSERT_GE(wait, 0) << "the timer runs while the movie plays";
    now += uint64_t(wait) * 1000;
    EXPECT_GE(now, due) << "wake " << k;
    EXPECT_LT(now - due, 1000u) << "wake " << k;
    control->Tick();
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, PreviewRate, ::testing::ValuesIn(rates),
                         [](const auto& info) {
                           return std::to_string(info.param.fps) + "_fps_" +
                                  std::to_string(info.param.lateMicroseconds) + "_us_late";
                         });

TEST_F(Preview, WithoutCentringTheControlTakesTheClipsSize) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg decodes the movies";
  TempDir dir;
  Movie movie = OurMovie(dir, Shape(13, 5, 24), 2, 10);
  Create(WS_CHILD | WS_VISIBLE | WS_BORDER, {7, 20, 100, 60});
  ASSERT_EQ(Open(movie.path), TRUE);
  EXPECT_EQ(control->geometry(), QRect(7, 20, 15, 7));
  EXPECT_TRUE(Pixels(Shown(), {1, 1, 13, 5}) == movie.Frame(0));
  At(500000);
  EXPECT_TRUE(Pixels(Shown(), {1, 1, 13, 5}) == movie.Frame(0)) << "no ACS_AUTOPLAY: it stays";
}

TEST_F(Preview, PlayAndStopChooseTheFrames) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg decodes the movies";
  TempDir dir;
  Movie movie = OurMovie(dir, Shape(13, 5, 8), 5, 10);
  Create(WS_CHILD | WS_VISIBLE | ACS_CENTER, {7, 20, 13, 5});
  QRect clip(0, 0, 13, 5);
  ASSERT_EQ(Open(movie.path), TRUE);
  // Frames 1 to 3 once, from now: 1 at 0.0 s, 2 at 0.1 s, 3 at 0.2 s, and 3 stays.
  EXPECT_EQ(Send(ACM_PLAY, 1, MAKELONG(1, 3)), TRUE);
  for (auto [time, frame] : {std::pair<uint64_t, int>{50000, 1}, {150000, 2}, {250000, 3},
                             {350000, 3}, {950000, 3}}) {
    At(time);
    EXPECT_TRUE(Pixels(Shown(), clip) == movie.Frame(frame)) << "at " << time;
  }
  EXPECT_FALSE(control->Player().IsPlaying());
  // For ever, to the last frame (-1); stopped, the frame stays.
  EXPECT_EQ(Send(ACM_PLAY, WPARAM(-1), MAKELONG(0, -1)), TRUE);
  At(1450000);  // 0.5 s later: frame 5 of the round, which is 0 again
  EXPECT_TRUE(Pixels(Shown(), clip) == movie.Frame(0));
  At(1550000);
  EXPECT_TRUE(Pixels(Shown(), clip) == movie.Frame(1));
  EXPECT_EQ(Send(ACM_STOP, 0, 0), TRUE);
  At(1750000);
  EXPECT_TRUE(Pixels(Shown(), clip) == movie.Frame(1));
  // One frame alone is a range too: it shows and stays.
  EXPECT_EQ(Send(ACM_PLAY, 1, MAKELONG(3, 3)), TRUE);
  At(1850000);
  EXPECT_TRUE(Pixels(Shown(), clip) == movie.Frame(3));
  EXPECT_EQ(Send(ACM_PLAY, 1, MAKELONG(7, 9)), FALSE) << "past the last frame";
  EXPECT_EQ(Send(ACM_OPENA, 0, 0), TRUE);
  EXPECT_EQ(Send(ACM_PLAY, 1, MAKELONG(0, -1)), FALSE) << "no clip";
}

// Closing the clip lets go of the file at once, so the engine can write over it.
TEST_F(Preview, ClosingReleasesTheFile) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg decodes the movies";
  TempDir dir;
  Movie movie = OurMovie(dir, Shape(13, 5, 24), 2, 10);
  Create(previewStyle, {7, 20, 40, 30});
  ASSERT_EQ(Open(movie.path), TRUE);
  auto createAlone = [&] {
    return CreateFileA(movie.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  EXPECT_EQ(createAlone(), INVALID_HANDLE_VALUE) << "the playing clip holds its file";
  EXPECT_EQ(Send(ACM_OPENA, 0, 0), TRUE);
  HANDLE file = createAlone();
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, "RIFF", 4, &written, nullptr) && written == 4);
  CloseHandle(file);
  EXPECT_EQ(OtherThan(Shown(), control->rect().adjusted(1, 1, -1, -1), {}, Background()), 0);
  At(300000);
  EXPECT_FALSE(control->Player().IsOpen());
}

// ---- damaged files -----------------------------------------------------------------------------

struct DamageCase {
  const char* name;
  std::function<std::string(const TempDir&, const Movie&)> damage;  // gives the name to open
};

const DamageCase damageCases[] = {
    {"missing_file", [](auto& d, auto&) { return d.Path("no_such.avi"); }},
    {"folder", [](auto& d, auto&) { return d.Root(); }},
    {"empty_file",
     [](auto& d, auto&) {
       WriteBytes(d.Path("empty.avi"), {});
       return d.Path("empty.avi");
     }},
    {"garbage",
     [](auto& d, auto&) {
       Bytes garbage(5000);
       for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 131 + 7);
       WriteBytes(d.Path("garbage.avi"), garbage);
       return d.Path("garbage.avi");
     }},
    {"truncated_in_a_frame",
     [](auto& d, const Movie& m) {
       Bytes bytes = ReadBytes(m.path);
       bytes.resize(FrameChunk(bytes, 1, StrideOf(13, 24) * 5) + 20);
       WriteBytes(d.Path("cut.avi"), bytes);
       return d.Path("cut.avi");
     }},
    {"a_bitmap", [](auto& d, auto&) { return d.Path("f0.bmp"); }},
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class PreviewDamage : public Preview, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PreviewDamage, OpenFailsAndTheControlIsEmpty) {
  TempDir dir;
  Movie movie = OurMovie(dir, Shape(13, 5, 24), 3, 10);
  std::string name = GetParam().damage(dir, movie);
  Create(previewStyle, {7, 20, 40, 30});
  ASSERT_EQ(Open(movie.path), TRUE);
  EXPECT_EQ(Open(name), FALSE);
  EXPECT_FALSE(control->Player().IsOpen()) << "the clip that played before is closed";
  for (uint64_t time : {0, 100000, 5000000}) At(time);
  EXPECT_EQ(OtherThan(Shown(), control->rect().adjusted(1, 1, -1, -1), {}, Background()), 0);
  EXPECT_EQ(Open(movie.path), TRUE) << "and it still opens a good movie";
}

INSTANTIATE_TEST_SUITE_P(Files, PreviewDamage, ::testing::ValuesIn(damageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A movie cut short while it plays: the control stays on the last frame it could read.
TEST_F(Preview, MovieCutWhilePlayingStopsAtTheLastGoodFrame) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg decodes the movies";
  TempDir dir;
  Movie movie = OurMovie(dir, Shape(13, 5, 24), 4, 10);
  Create(previewStyle, {7, 20, 27, 19});
  QRect clip(7, 7, 13, 5);
  ASSERT_EQ(Open(movie.path), TRUE);
  At(150000);
  ASSERT_TRUE(Pixels(Shown(), clip) == movie.Frame(1));
  size_t third = FrameChunk(ReadBytes(movie.path), 2, StrideOf(13, 24) * 5);
  std::filesystem::resize_file(movie.path, third + 20);  // within frame 2's pixels
  for (uint64_t time : {250000, 350000, 1250000}) {
    At(time);
    EXPECT_TRUE(Pixels(Shown(), clip) == movie.Frame(1)) << "at " << time;
  }
  EXPECT_FALSE(control->Player().IsPlaying());
}

}  // namespace
