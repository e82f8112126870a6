// The cross-built programs under Wine, on the display the test runs on (xvfb-run gives it a
// private one): a fresh Wine prefix for the run, each program started in a folder of its own,
// its windows found by title and driven by keys through xdotool, its boxes read back from
// Wine's trace of the MessageBoxA calls the program makes.
#pragma once

#include "support/process.h"

#include <QImage>

#include <future>
#include <string>
#include <vector>

// One MessageBoxA call of the program, as Wine's relay trace gives it.
struct WineBox {
  unsigned owner = 0;   // the owner's window handle; 0 for none
  std::string caption;
  std::string text;
  unsigned style = 0;
  int answer = 0;       // what the call returned: IDOK (1) once the box was dismissed
};

// The box in the form the Linux build writes it with no display ("Stackle: warning: ...", each
// further line indented by two blanks), so that both builds' boxes compare as text.
std::string HeadlessForm(const WineBox& box);

// The Windows build's program, e.g. "stackle" -> .../build/windows-i686/bin/stackle.exe.
std::string WindowsProgram(const std::string& name);

// Where the run keeps its prefix, traces and screenshots: inside the Linux build folder.
std::string WineWorkPath(const std::string& name);

// A program started under Wine in folder; it runs while the test acts on its windows.
class WineRun {
 public:
  WineRun(const std::string& exe, const std::vector<std::string>& arguments,
          const std::string& folder);
  ~WineRun();
  WineRun(const WineRun&) = delete;
  WineRun& operator=(const WineRun&) = delete;

  // Waits for the program to end, at most timeoutSeconds; past that every Wine process of the
  // session is ended and the result says so.
  bool Finish(int timeoutSeconds = 30);
  // Every MessageBoxA call in the program's trace, in order; read once it has finished.
  std::vector<WineBox> Boxes() const;

 private:
  std::string trace;
  std::future<ProcessResult> process;
  bool finished = false;
  bool ended = false;
};

// What a command-line run showed: its boxes and the title of the window each one was.
struct WineOutcome {
  std::vector<WineBox> boxes;
  std::vector<std::string> titles;
  bool ended = false;  // the program ended by itself once its box was dismissed
};

// Runs program.exe with the arguments in folder: waits for the one box it shows (a visible
// window titled with the program's name), takes its screenshot as shotName.png, dismisses it
// with Enter and waits for the program to end.
WineOutcome RunCommandLineUnderWine(const std::string& program,
                                    const std::vector<std::string>& arguments,
                                    const std::string& folder, const std::string& shotName);

// X windows. Ids are xdotool's decimal window ids.
// The first visible window titled exactly title that is none of besides, waited for; "" if none
// appeared within timeoutSeconds.
std::string AwaitWindow(const std::string& title, const std::vector<std::string>& besides = {},
                        int timeoutSeconds = 20);
// Whether the window is still mapped, waited for until it is not; true once it has gone.
bool AwaitWindowGone(const std::string& id, int timeoutSeconds = 10);
std::string WindowName(const std::string& id);
struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
};
WindowGeometry GeometryOf(const std::string& id);
// Gives the window the input focus and waits until it has it, then types keys (xdotool names,
// e.g. "Return", "alt+f") into whatever holds the focus, as a user's keyboard would.
void PressKeys(const std::string& id, const std::vector<std::string>& keys);
void TypeText(const std::string& id, const std::string& text);
// A click of the mouse's first button at x, y in the window: what a window of another process
// than the one in front takes, where keys need the input focus it may not be given.
void ClickInWindow(const std::string& id, int x, int y);
// The icons Wine gave the X window (_NET_WM_ICON), the title bar's and the task switcher's,
// each size as an ARGB image.
std::vector<QImage> IconsOf(const std::string& id);
// ImageMagick's import of the window to screenshots/name.png; the path written.
std::string Screenshot(const std::string& id, const std::string& name);
// The size of the display the test runs on.
WindowGeometry DisplaySize();

// A static control's text, as wide as the dialog font draws it, and the control's width.
struct LabelMetrics {
  int width = 0, room = 0;
  std::string text;
};

// A window as Windows sees it, measured by dialog_metrics.exe of the cross build (Windows
// coordinates are the screen's pixels, as X's are).
struct WindowMetrics {
  bool found = false;
  int baseX = 0, baseY = 0;  // dialog base units of 8-point "MS Sans Serif"
  bool trueType = false;     // the font Wine gives for it is an outline font
  int left = 0, top = 0, right = 0, bottom = 0;
  int clientWidth = 0, clientHeight = 0;
  int clientX = 0, clientY = 0;  // the client area's top left corner
  std::vector<LabelMetrics> labels;
  std::vector<LabelMetrics> fields;  // each up-down's field: its largest value, and its room
};
// The top-level window titled title; when several are, the topmost.
WindowMetrics MeasureWindow(const std::string& title);

// The name fields of the dialog titled title after drop_files.exe dropped files on it as the shell
// does (a real HDROP in the program's process, posted as WM_DROPFILES) at the centre of control
// where, or on the dialog's background for 0. posted is false when no drop could be made.
struct DroppedFields {
  bool posted = false;
  std::string first, output;
};
DroppedFields DropOnDialog(const std::string& title, int where,
                           const std::vector<std::string>& files);

// What Wine's own call made of a name from a folder, as file_probe.exe found: whether the name
// opened, the error it gave, and the folder the probe was started in as Windows saw it.
struct ProbedName {
  bool probed = false;  // the probe ran and wrote its findings
  bool opened = false;
  unsigned error = 0;
  std::string folder;
  // "load" of a bitmap that loaded: the section's depth and size, and its bytes as it holds them.
  int sectionBits = 0;
  long sectionWidth = 0;
  long sectionHeight = 0;
  std::string sectionHex;
};
// call is "open" (CreateFileA) or "load" (LoadImageA of a bitmap file).
ProbedName ProbeNameUnderWine(const std::string& folder, const std::string& call,
                              const std::string& name);

// Wine's screen resolution (LogPixels) for the programs started after the call.
void SetWineDpi(int dpi);
// The font Wine draws for face in the programs started after the call (its Fonts\Replacements
// setting); an empty standIn gives face back its own font.
void ReplaceWineFont(const std::string& face, const std::string& standIn);
// Wine's own bitmap "MS Sans Serif" (fonts-wine) in the prefix's font folder, or taken out of it:
// where Wine does not find its fonts by itself it draws the face in Liberation Sans.
void InstallWineDialogFont(bool installed);

// The movies both builds made of the same frames: they differ in bytes, since Wine's AVI
// library lays the file out in its own way, but must hold the same frames at the same rate.
void ExpectSameMovie(const std::string& linuxMovie, const std::string& wineMovie);
