// Both programs' dialogs under Wine, driven by keys as a user would: the size they open at, a
// run typed into the fields, a warning and where it leaves the focus. Every window on the way
// is shot into the screenshots folder.
#include "wine_session.h"

#include "kinetro/kinetro_ids.h"

#include "support/avi_movies.h"
#include "support/file_bytes.h"
#include "support/process.h"
#include "support/test_support.h"

#include <dialog_template.h>
#include <resources.h>

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

struct DialogProgram {
  const char* program;  // "stackle"
  const char* title;    // its dialog's and its boxes' title
  const char* res;      // its compiled resources, which hold dialog template 102
  // The run typed into the dialog: count, [rate,] first frame, output; the same arguments make
  // the command line's run on Linux.
  std::vector<std::string> arguments;
  const char* emptyFirstName;  // the warning for an empty first-file field
  const char* outputName;
  const char* outputType;      // what a drop on the output field must be: ".bmp", ".avi"
};

void PrintTo(const DialogProgram& row, std::ostream* out) { *out << row.title; }

const DialogProgram programs[] = {
    {"stackle", "Stackle", STACKLE_RES, {"3", "shot00.bmp", "strip.bmp"},
     "Please enter a filename", "strip.bmp", ".bmp"},
    {"kinetro", "Kinetro", KINETRO_RES, {"3", "10", "shot00.bmp", "movie.avi"},
     "Please enter first input filename", "movie.avi", ".avi"},
};

// Each label whole in the font its dialog is drawn in: the text no wider than its control; and
// each number field's largest value no wider than the room the field shows it in, less the
// caret's after its last digit: an edit control scrolls its text by as much as the caret needs,
// and "999" then shows as "99" until Home is pressed.
const int caretWidth = 2;

void ExpectLabelsWhole(const WindowMetrics& metrics, const std::string& where) {
  EXPECT_FALSE(metrics.labels.empty()) << where;
  EXPECT_FALSE(metrics.fields.empty()) << where;
  for (const LabelMetrics& field : metrics.fields) {
    EXPECT_LE(field.width + caretWidth, field.room) << field.width << " of " << field.room << ": the field's largest value " << field.text << " at "
                                       << where;
  }
  for (const LabelMetrics& label : metrics.labels) {
    EXPECT_LE(label.width, label.room) << '"' << label.text << "\" at " << where;
  }
}

// The program's own picture at size pixels: its PNG of that size beside the .ico, or the next
// larger one scaled down, as Windows scales the .ico's pictures for sizes it does not hold.
QImage OwnIcon(const std::string& program, int size) {
  for (int png : {16, 32, 48, 64, 128, 256}) {
    if (png < size) continue;
    QImage own(QString::fromStdString(std::string(ICONS_DIR) + "/" + std::to_string(png) + "/" +
                                      program + ".png"));
    return own.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
  }
  return QImage();
}

// The window's two icons, the task switcher's and the title bar's (32 and 16 pixels at 96 DPI),
// are the program's own picture: a dialog without them shows Wine's default icon.
void ExpectProgramIcons(const std::string& window, const std::string& program) {
  std::vector<QImage> icons = IconsOf(window);
  ASSERT_EQ(icons.size(), 2u) << "the window has not its big and its small icon";
  EXPECT_NE(icons[0].width(), icons[1].width());
  for (const QImage& icon : icons) {
    icon.save(QString::fromStdString(
        WineWorkPath("screenshots/" + program + "_icon_" + std::to_string(icon.width()) + ".png")));
    QImage own = OwnIcon(program, icon.width());
    // Its outline, and its colour on average: Wine scales the .ico's pictures its own way.
    int outlineDiffers = 0, opaque = 0;
    long colourSeen[3] = {0, 0, 0}, colourDrawn[3] = {0, 0, 0};
    for (int y = 0; y < icon.height(); ++y) {
      for (int x = 0; x < icon.width(); ++x) {
        QRgb seen = icon.pixel(x, y), drawn = own.pixel(x, y);
        if ((qAlpha(seen) > 128) != (qAlpha(drawn) > 128)) ++outlineDiffers;
        if (qAlpha(seen) <= 128 || qAlpha(drawn) <= 128) continue;
        ++opaque;
        colourSeen[0] += qRed(seen), colourSeen[1] += qGreen(seen), colourSeen[2] += qBlue(seen);
        colourDrawn[0] += qRed(drawn), colourDrawn[1] += qGreen(drawn), colourDrawn[2] += qBlue(drawn);
      }
    }
    ASSERT_GT(opaque, 0) << "the " << icon.width() << "-pixel icon is empty";
    for (int channel = 0; channel < 3; ++channel) {
      EXPECT_NEAR(colourSeen[channel] / opaque, colourDrawn[channel] / opaque, 24)
          << "the " << icon.width() << "-pixel icon's colour, channel " << channel;
    }
    EXPECT_LE(outlineDiffers, icon.width() * icon.height() / 6)
        << "the " << icon.width() << "-pixel icon is not " << program << "'s";
  }
}

winport::DialogTemplate TemplateOf(const DialogProgram& row) {
  Bytes res = ReadBytes(row.res);
  std::vector<winport::ResourceEntry> entries;
  winport::DialogTemplate dialog;
  EXPECT_TRUE(winport::ReadResourceFile(res.data(), res.size(), entries));
  auto found = std::find_if(entries.begin(), entries.end(), [](const winport::ResourceEntry& e) {
    return e.type.isOrdinal && e.type.ordinal == 5 && e.name.isOrdinal &&
           e.name.ordinal == IDD_PROGRAM;
  });
  EXPECT_NE(found, entries.end()) << "no dialog 102";
  if (found != entries.end()) {
    EXPECT_TRUE(winport::ParseDialogTemplate(found->data, found->size, dialog));
  }
  return dialog;
}

// Dialog units to pixels as the dialog manager converts them, rounding as MulDiv does.
int UnitsToPixels(int units, int base, int unitsPerBase) {
  return (units * base + unitsPerBase / 2) / unitsPerBase;
}

// The frames of the typed run: the demo's ball, which moves from frame to frame.
void LayFrames(const std::string& folder) {
  for (int number = 0; number < 3; ++number) {
    std::string name = "0" + std::to_string(number) + ".bmp";
    WriteBytes(folder + "/shot" + name, ReadBytes(std::string(SAMPLES_DIR) + "/ball" + name));
  }
}

class WineDialog : public testing::TestWithParam<DialogProgram> {
 protected:
  void SetUp() override {
    for (const char* build : {"linux", "wine"}) {
      std::filesystem::create_directory(dir.Path(build));
      LayFrames(dir.Path(build));
    }
  }

  // Starts the program without arguments in wine/ and waits for its dialog.
  void Open() {
    run = std::make_unique<WineRun>(WindowsProgram(GetParam().program),
                                    std::vector<std::string>{}, dir.Path("wine"));
    dialog = AwaitWindow(GetParam().title);
    ASSERT_NE(dialog, "") << "no dialog appeared";
  }

  // The box over the dialog, shot and dismissed with Enter.
  void DismissBox(const std::string& shotName) {
    std::string box = AwaitWindow(GetParam().title, {dialog});
    ASSERT_NE(box, "") << "no box appeared over the dialog";
    EXPECT_EQ(WindowName(box), GetParam().title);
    Screenshot(box, shotName);
    PressKeys(box, {"Return"});
    EXPECT_TRUE(AwaitWindowGone(box));
  }

  // Esc closes the dialog, and with it the program; its boxes, as it called them.
  std::vector<WineBox> Close() {
    PressKeys(dialog, {"Escape"});
    EXPECT_TRUE(run->Finish()) << "the program did not end with its dialog";
    return run->Boxes();
  }

  // The preview's rectangle in the dialog's screenshots, from the template.
  QRect PreviewArea() {
    winport::DialogTemplate layout = TemplateOf(GetParam());
    auto preview = std::find_if(layout.controls.begin(), layout.controls.end(),
                                [](const winport::ControlTemplate& control) {
                                  return control.id == IDC_PREVIEW;  // the animation control
                                });
    WindowMetrics metrics = MeasureWindow(GetParam().title);
    if (preview == layout.controls.end() || !metrics.found) return QRect();
    return QRect(metrics.clientX - metrics.left + UnitsToPixels(preview->x, metrics.baseX, 4),
                 metrics.clientY - metrics.top + UnitsToPixels(preview->y, metrics.baseY, 8),
                 UnitsToPixels(preview->cx, metrics.baseX, 4),
                 UnitsToPixels(preview->cy, metrics.baseY, 8));
  }

  QImage Shot(const std::string& name, const QRect& area) {
    return QImage(QString::fromStdString(Screenshot(dialog, Name(name)))).copy(area);
  }

  // The preview shows a picture where it was empty before the run, and then another one: the
  // movie plays there.
  void ExpectPreviewPlays(const QImage& empty, const QRect& area) {
    // Wine's animation control steps at the frame period of the movie's main header, which
    // Wine's AVI library writes inverted: at 10 frames per second a frame stays 10 seconds.
    Bytes movie = ReadBytes(dir.Path("wine/") + GetParam().outputName);
    auto period = std::chrono::microseconds(Get32(movie, FindFourCc(movie, "avih") +
                                                             avihAt.dwMicroSecPerFrame));
    ASSERT_LE(period, std::chrono::seconds(12)) << "the test would wait too long";
    QImage first;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
      first = Shot("preview_a", area);
    } while (first == empty && std::chrono::steady_clock::now() < deadline);
    ASSERT_NE(first, empty) << "the preview stayed empty";
    deadline = std::chrono::steady_clock::now() + period + std::chrono::seconds(3);
    do {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      QImage later = Shot("preview_b", area);
      if (later != first && later != empty) return;
    } while (std::chrono::steady_clock::now() < deadline);
    ADD_FAILURE() << "the preview showed one picture for a frame period and more";
  }

  // In the chooser: into sub\ as a user goes there, then the name typed, and the chooser gone.
  void ChooseInSubFolder(const std::string& chooser, const std::string& name) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    TypeText(chooser, "sub");
    PressKeys(chooser, {"Return"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    TypeText(chooser, name);
    PressKeys(chooser, {"Return"});
    ASSERT_TRUE(AwaitWindowGone(chooser));
  }

  // The relative output (and, where firstName is given, first file) typed, 3 frames at 10 fps,
  // Glue: one "Done." and the output in wine/ itself. shotName names the screenshots.
  void GlueRelativeNames(const std::string& firstName, const std::string& output,
                         const std::string& shotName) {
    if (!firstName.empty()) {
      PressKeys(dialog, {"alt+f"});
      TypeText(dialog, firstName);
    }
    PressKeys(dialog, {"alt+o"});
    TypeText(dialog, output);
    PressKeys(dialog, {"alt+r"});
    TypeText(dialog, "3");
    if (IsMovie()) {
      PressKeys(dialog, {"Tab"});
      TypeText(dialog, "10");
    }
    Screenshot(dialog, Name(shotName));
    PressKeys(dialog, {"Return"});
    DismissBox(Name(shotName + "_done"));
    std::vector<WineBox> boxes = Close();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(HeadlessForm(boxes[0]), GetParam().title + std::string(": Done.\n"));
    EXPECT_TRUE(Exists(dir.Path("wine/") + output)) << "not in the folder the program started in";
  }

  // The Linux build, run in linux/ on the same first file and relative output, makes the same
  // strip byte for byte, or the same movie frame for frame.
  void ExpectTheLinuxBuildsOutput(const std::string& firstName, const std::string& output) {
    const DialogProgram& row = GetParam();
    std::vector<std::string> arguments(row.arguments.begin(), row.arguments.end() - 2);
    arguments.push_back(firstName);
    arguments.push_back(output);
    ASSERT_EQ(RunProgram(row.program, arguments, dir.Path("linux")).standardError,
              row.title + std::string(": Done.\n"));
    if (IsMovie()) {
      ExpectSameMovie(dir.Path("linux/") + output, dir.Path("wine/") + output);
    } else {
      EXPECT_EQ(ReadBytes(dir.Path("wine/") + output), ReadBytes(dir.Path("linux/") + output));
    }
  }

  bool IsMovie() const { return GetParam().arguments.size() == 4; }

  std::string Name(const std::string& what) const { return GetParam().program + ("_" + what); }

  TempDir dir;
  std::unique_ptr<WineRun> run;
  std::string dialog;
};

// The client area is the template's size in dialog units, converted with the base units of the
// dialog font as measured on this display. Under Wine the font is Wine's own "MS Sans Serif",
// whose 8 points are 12 pixels high where Windows' are 13: Stackle's 77 units are 116 pixels
// here and 125 on Windows; the width's 6 pixels a base unit are the same on both.
TEST_P(WineDialog, OpensAtItsTemplatesSizeInTheMiddleOfTheScreen) {
  winport::DialogTemplate layout = TemplateOf(GetParam());
  Open();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // painted
  Screenshot(dialog, Name("dialog"));
  WindowMetrics metrics = MeasureWindow(GetParam().title);
  ASSERT_TRUE(metrics.found);
  EXPECT_NEAR(metrics.clientWidth, UnitsToPixels(layout.cx, metrics.baseX, 4), 1);
  EXPECT_NEAR(metrics.clientHeight, UnitsToPixels(layout.cy, metrics.baseY, 8), 1);
  // The window X shows is the one measured.
  WindowGeometry shown = GeometryOf(dialog);
  EXPECT_EQ(shown.width, metrics.right - metrics.left);
  EXPECT_EQ(shown.height, metrics.bottom - metrics.top);
  // Stackle centres itself, rounding down; Kinetro's template asks the dialog manager to.
  WindowGeometry screen = DisplaySize();
  EXPECT_NEAR(metrics.left, (screen.width - shown.width) / 2, 1);
  EXPECT_NEAR(metrics.top, (screen.height - shown.height) / 2, 1);
  EXPECT_EQ(Close().size(), 0u) << "the dialog showed a box by itself";
}

// Frames after the frames count: the first file, Alt+O the output, Alt+R the count, Tab the
// rate; Enter glues. Moving to a field by key selects its text, so typing replaces it.
TEST_P(WineDialog, ARunTypedIntoTheFieldsMakesWhatTheCommandLineMakes) {
  const DialogProgram& row = GetParam();
  const std::vector<std::string>& arguments = row.arguments;
  bool movie = arguments.size() == 4;
  Open();
  TypeText(dialog, arguments[arguments.size() - 2]);  // the focus starts in the first-file field
  PressKeys(dialog, {"alt+o"});
  TypeText(dialog, arguments.back());
  PressKeys(dialog, {"alt+r"});
  TypeText(dialog, arguments[0]);
  if (movie) {
    PressKeys(dialog, {"Tab"});
    TypeText(dialog, arguments[1]);
  }
  QRect preview = movie ? PreviewArea() : QRect();
  QImage empty = Shot("dialog_filled", preview);
  PressKeys(dialog, {"Return"});
  DismissBox(Name("done"));
  if (movie) ExpectPreviewPlays(empty, preview);
  std::vector<WineBox> boxes = Close();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(HeadlessForm(boxes[0]), row.title + std::string(": Done.\n"));
  EXPECT_NE(boxes[0].owner, 0u) << "the dialog owns its boxes";

  ProcessResult linux = RunProgram(row.program, arguments, dir.Path("linux"));
  ASSERT_EQ(linux.standardError, row.title + std::string(": Done.\n"));
  std::string linuxOutput = dir.Path("linux/") + row.outputName;
  std::string wineOutput = dir.Path("wine/") + row.outputName;
  if (movie) {
    ExpectSameMovie(linuxOutput, wineOutput);
  } else {
    EXPECT_EQ(ReadBytes(wineOutput), ReadBytes(linuxOutput));
  }
}

TEST_P(WineDialog, AnEmptyFirstNameWarnsAndLeavesTheFocusOnItsChooserButton) {
  Open();
  PressKeys(dialog, {"Return"});  // the default count passes; the first name is empty
  DismissBox(Name("warning"));
  PressKeys(dialog, {"space"});   // presses the focused button
  std::string chooser = AwaitWindow("Select first image file");
  ASSERT_NE(chooser, "") << "Space did not open the first-file chooser";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // painted
  Screenshot(chooser, Name("open_chooser"));
  PressKeys(chooser, {"Escape"});
  EXPECT_TRUE(AwaitWindowGone(chooser));
  std::vector<WineBox> boxes = Close();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(HeadlessForm(boxes[0]),
            GetParam().title + std::string(": warning: ") + GetParam().emptyFirstName + "\n");
  EXPECT_NE(boxes[0].owner, 0u) << "the dialog owns its boxes";
  for (const char* frame : {"shot00.bmp", "shot01.bmp", "shot02.bmp"}) {
    EXPECT_TRUE(Exists(dir.Path("wine/") + frame));
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path("wine")),
                          std::filesystem::directory_iterator()),
            3);
}

// Without OFN_NOCHANGEDIR the chooser would leave the program in sub\, and the relative output
// typed afterwards would land there. The Linux build, given the same names, writes the same file.
TEST_P(WineDialog, ARelativeOutputTypedAfterAChooserLandsInTheStartingFolder) {
  const DialogProgram& row = GetParam();
  for (const char* build : {"linux", "wine"}) {
    std::filesystem::create_directory(dir.Path(build) + "/sub");
    LayFrames(dir.Path(build) + "/sub");
  }
  Open();
  PressKeys(dialog, {"Tab", "space"});  // the first file's "..." button
  std::string chooser = AwaitWindow("Select first image file");
  ASSERT_NE(chooser, "") << "the first-file chooser did not open";
  ASSERT_NO_FATAL_FAILURE(ChooseInSubFolder(chooser, "shot00.bmp"));
  std::string output = std::string("rel") + row.outputType;
  ASSERT_NO_FATAL_FAILURE(GlueRelativeNames("", output, "after_chooser"));
  EXPECT_FALSE(Exists(dir.Path("wine/sub/") + output)) << "in the chosen file's folder";
  ExpectTheLinuxBuildsOutput(dir.Path("linux/sub/shot00.bmp"), output);
}

// The output chooser, used to go into sub\ and name a file there, must leave the program where it
// started as well: the relative first file typed afterwards is found there (sub\ holds no
// frames), and the relative output typed over the chosen name lands there.
TEST_P(WineDialog, RelativeNamesTypedAfterTheOutputChooserResolveInTheStartingFolder) {
  const DialogProgram& row = GetParam();
  std::filesystem::create_directory(dir.Path("wine/sub"));
  Open();
  PressKeys(dialog, {"Tab", "Tab", "Tab", "space"});  // the output's "..." button
  std::string chooser = AwaitWindow("Output file");
  ASSERT_NE(chooser, "") << "the output chooser did not open";
  ASSERT_NO_FATAL_FAILURE(ChooseInSubFolder(chooser, std::string("chosen") + row.outputType));
  std::string output = std::string("rel") + row.outputType;
  ASSERT_NO_FATAL_FAILURE(GlueRelativeNames("shot00.bmp", output, "after_output_chooser"));
  EXPECT_EQ(NamesIn(dir.Path("wine/sub")).size(), 0u) << "the chooser's folder got a file";
  ExpectTheLinuxBuildsOutput("shot00.bmp", output);
}

std::string WindowsName(const std::string& path) {
  std::string name = "Z:" + path;
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

// Drops as the shell makes them, one after the other, each with the fields it must leave: the
// rules of the Linux build's dialog tests, where the same table runs through Qt's drops. A
// refused drop leaves the fields as the drop before left them. Nothing runs by itself.
TEST_P(WineDialog, EachKindOfDropFillsOnlyTheFieldItsRulesName) {
  const DialogProgram& row = GetParam();
  const bool movie = std::string(row.outputType) == ".avi";
  auto name = [&](const char* file) { return WindowsName(dir.Path("wine/") + file); };
  const struct {
    std::vector<const char*> files;
    int on;  // a control id; 0 the dialog's background
    bool takenByFirst, takenByOutput;
  } drops[] = {
      {{"pic.png"}, IDC_FIRST_FILE, false, false},
      {{"shot00.bmp"}, IDC_FIRST_FILE, true, false},
      {{"clip.avi"}, IDC_OUTPUT, false, movie},
      {{"out.bmp"}, IDC_OUTPUT, false, !movie},
      {{"Frame.DIB"}, 0, true, false},
      {{"a.bmp", "b.bmp"}, IDC_FIRST_FILE, false, false},
      {{"a.bmp", "b.bmp"}, IDC_OUTPUT, false, false},
      {{"shot01.bmp"}, IDC_FRAMES, true, false},
      {{"clip.avi"}, 0, false, false},
      {{"notes.txt"}, IDC_OUTPUT, false, false},
      {{"shot02.bmp"}, IDOK, true, false},
  };
  Open();
  std::string first, output;
  for (const auto& drop : drops) {
    std::vector<std::string> files;
    for (const char* file : drop.files) files.push_back(name(file));
    SCOPED_TRACE(files[0] + " and " + std::to_string(files.size() - 1) + " more on " +
                 std::to_string(drop.on));
    if (drop.takenByFirst) first = files[0];
    if (drop.takenByOutput) output = files[0];
    DroppedFields fields = DropOnDialog(row.title, drop.on, files);
    ASSERT_TRUE(fields.posted) << "drop_files.exe made no drop";
    EXPECT_EQ(fields.first, first);
    EXPECT_EQ(fields.output, output);
  }
  Screenshot(dialog, Name("after_drops"));
  EXPECT_EQ(Close().size(), 0u) << "a drop ran the join";
  EXPECT_FALSE(Exists(dir.Path("wine/") + row.outputName));
}

// Wine's LogPixels as a user sets the screen's scale: at 144 DPI the dialog font's base units
// grow and the dialog with them, drawn at that size rather than stretched. Both shots are for a
// person to look at; the size follows the template at either resolution, every label is whole,
// and the program's own icon is the window's, big and small.
TEST_P(WineDialog, OpensAtItsTemplatesSizeAt96And144Dpi) {
  winport::DialogTemplate layout = TemplateOf(GetParam());
  int baseHeight[2] = {0, 0};
  const int dpis[] = {96, 144};
  for (int i = 0; i < 2; ++i) {
    SetWineDpi(dpis[i]);
    Open();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // painted
    Screenshot(dialog, Name("dialog_" + std::to_string(dpis[i]) + "dpi"));
    WindowMetrics metrics = MeasureWindow(GetParam().title);
    EXPECT_TRUE(metrics.found);
    EXPECT_NEAR(metrics.clientWidth, UnitsToPixels(layout.cx, metrics.baseX, 4), 1);
    EXPECT_NEAR(metrics.clientHeight, UnitsToPixels(layout.cy, metrics.baseY, 8), 1);
    baseHeight[i] = metrics.baseY;
    ExpectLabelsWhole(metrics, std::to_string(dpis[i]) + " DPI");
    ExpectProgramIcons(dialog, GetParam().program);
    EXPECT_EQ(Close().size(), 0u);
  }
  SetWineDpi(96);
  EXPECT_GE(baseHeight[1] * 4, baseHeight[0] * 5) << "the font did not grow at 144 DPI";
}

// The dialog font as Wine may draw it: its own bitmap "MS Sans Serif", whose widths are
// Windows', and Liberation Sans, which it uses where it finds none of its own fonts, as on many
// Linux desktops, and whose letters run wider ("&First file:" 41 pixels at 96 DPI). Every label
// is whole in each, at 96 and 144 DPI; the shots are for a person to look at.
TEST_P(WineDialog, EveryLabelIsWholeInEachFontWineDrawsTheDialogFontIn) {
  struct Font {
    const char* name;
    bool trueType;
  };
  for (Font font : {Font{"wine_font", false}, Font{"liberation", true}}) {
    InstallWineDialogFont(!font.trueType);
    ReplaceWineFont("MS Sans Serif", font.trueType ? "Liberation Sans" : "");
    for (int dpi : {96, 144}) {
      std::string where = std::string(font.name) + " at " + std::to_string(dpi) + " DPI";
      SetWineDpi(dpi);
      Open();
      std::this_thread::sleep_for(std::chrono::milliseconds(500));  // painted
      Screenshot(dialog, Name(std::string("dialog_") + font.name + "_" + std::to_string(dpi) + "dpi"));
      WindowMetrics metrics = MeasureWindow(GetParam().title);
      EXPECT_TRUE(metrics.found) << where;
      EXPECT_EQ(metrics.trueType, font.trueType) << "not the font asked for: " << where;
      ExpectLabelsWhole(metrics, where);
      EXPECT_EQ(Close().size(), 0u);
    }
  }
  InstallWineDialogFont(false);
  ReplaceWineFont("MS Sans Serif", "");
  SetWineDpi(96);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, WineDialog, testing::ValuesIn(programs),
    [](const testing::TestParamInfo<DialogProgram>& info) { return info.param.title; });

}  // namespace
