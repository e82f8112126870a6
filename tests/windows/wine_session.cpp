#include "wine_session.h"

#include "support/ffmpeg_oracle.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

// The program on PATH, or "" when it is not installed.
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

std::string Display() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr ? display : "";
}

// Every Wine process gets these. The prefix is the run's own; the relay trace is limited (by the
// prefix's RelayInclude) to MessageBoxA, the one call whose arguments the tests read back.
// No Mono or Gecko install prompts, no menu entries written into the home folder. Wine reads
// and writes file names in the Unix locale's character set, so a name outside ASCII needs a
// UTF-8 locale, whatever the caller's (a fresh machine sets none); C.UTF-8 is on every one.
std::vector<std::string> WineEnvironment(bool traced) {
  return {"DISPLAY=" + Display(), "WINEPREFIX=" + WineWorkPath("prefix"), "WINEARCH=win32",
          "LC_ALL=C.UTF-8",
          std::string("WINEDEBUG=") + (traced ? "-all,+relay" : "-all"),
          "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d"};
}

// Runs a Wine command with its standard streams in files: Wine's first process of a session
// starts service processes that live on with whatever streams it had, and a pipe held by them
// would never reach its end.
ProcessResult RunWineCommand(const std::vector<std::string>& command, const std::string& folder,
                             const std::string& trace, bool traced, int timeoutSeconds) {
  std::vector<std::string> arguments = {
      "-c", "exec \"$0\" \"$@\" </dev/null >/dev/null 2>\"$TRACE\""};
  arguments.insert(arguments.end(), command.begin(), command.end());
  std::vector<std::string> environment = WineEnvironment(traced);
  environment.push_back("TRACE=" + trace);
  ProcessOptions options;
  options.timeoutSeconds = timeoutSeconds;
  return RunProgram("/bin/sh", arguments, folder, environment, options);
}

void EndWineSession() {
  RunWineCommand({OnPath("wineserver"), "-k"}, "/", "/dev/null", false, 30);
}

ProcessResult RunX(const std::vector<std::string>& arguments, int timeoutSeconds = 10) {
  ProcessOptions options;
  options.timeoutSeconds = timeoutSeconds;
  return RunProgram(OnPath("xdotool"), arguments, "/", {"DISPLAY=" + Display()}, options);
}

// A fresh prefix per run, made before the first test: Wine's first start in a prefix builds it
// (some seconds), and every later start is quick. Its windows are unmanaged: a managed window
// waits for a window manager, which Xvfb has not, and every box would take 2 s to close.
class WineSession : public testing::Environment {
 public:
  void SetUp() override {
    for (const char* tool : {"wine", "wineboot", "wineserver", "xdotool", "xprop", "import"}) {
      ASSERT_NE(OnPath(tool), "") << tool << " is not installed: bash scripts/install_deps.sh";
    }
    ASSERT_NE(Display(), "") << "no display: run the test under xvfb-run, as ctest does";
    for (const char* program :
         {"stackle", "kinetro", "dialog_metrics", "drop_files", "file_probe"}) {
      ASSERT_EQ(access(WindowsProgram(program).c_str(), R_OK), 0)
          << WindowsProgram(program)
          << " is missing: cmake --preset windows-i686 && cmake --build --preset windows-i686";
    }
    std::filesystem::remove_all(WineWorkPath(""));
    std::filesystem::create_directories(WineWorkPath("screenshots"));
    std::filesystem::create_directories(WineWorkPath("traces"));
    ProcessResult boot = RunWineCommand({OnPath("wineboot"), "-i"}, WineWorkPath(""),
                                        WineWorkPath("wineboot.txt"), false, 180);
    ASSERT_EQ(boot.exitStatus, 0) << "wineboot failed; see " << WineWorkPath("wineboot.txt");
    std::ofstream(WineWorkPath("settings.reg"))
        << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\n\"Managed\"=\"N\"\n\n"
        << "[HKEY_CURRENT_USER\\Software\\Wine\\Debug]\n\"RelayInclude\"=\"user32.MessageBoxA\"\n";
    ProcessResult settings =
        RunWineCommand({OnPath("wine"), "reg", "import", WineWorkPath("settings.reg")},
                       WineWorkPath(""), WineWorkPath("reg.txt"), false, 60);
    ASSERT_EQ(settings.exitStatus, 0) << "wine reg import failed; see " << WineWorkPath("reg.txt");
  }
  void TearDown() override { EndWineSession(); }
};

testing::Environment* const session = testing::AddGlobalTestEnvironment(new WineSession);

// Wine's trace writes a string argument in C notation: \n, \t, \r, \\, \" and \xNN.
std::string Unescape(const std::string& quoted) {
  std::string text;
  for (size_t at = 0; at < quoted.size(); ++at) {
    if (quoted[at] != '\\' || at + 1 == quoted.size()) {
      text += quoted[at];
      continue;
    }
    char code = quoted[++at];
    if (code == 'n') text += '\n';
    else if (code == 't') text += '\t';
    else if (code == 'r') text += '\r';
    else if (code == 'x' && at + 2 < quoted.size()) {
      text += static_cast<char>(std::stoi(quoted.substr(at + 1, 2), nullptr, 16));
      at += 2;
    } else text += code;
  }
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

int traceCount = 0;

}  // namespace

std::string HeadlessForm(const WineBox& box) {
  std::string form = box.caption + ": ";
  if (box.style == MB_ICONWARNING) form += "warning: ";
  else if (box.style != 0) form += "style " + std::to_string(box.style) + ": ";
  std::istringstream lines(box.text);
  std::string line;
  std::getline(lines, line);
  form += line + "\n";
  while (std::getline(lines, line)) form += "  " + line + "\n";
  return form;
}

std::string WindowsProgram(const std::string& name) {
  return std::string(WINDOWS_BIN_DIR) + "/" + name + ".exe";
}

std::string WineWorkPath(const std::string& name) {
  return std::string(WINE_WORK_DIR) + "/" + name;
}

WineRun::WineRun(const std::string& exe, const std::vector<std::string>& arguments,
                 const std::string& folder)
    : trace(WineWorkPath("traces/" + std::to_string(++traceCount) + ".txt")) {
  std::vector<std::string> command = {OnPath("wine"), exe};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::string traceFile = trace;
  process = std::async(std::launch::async, [command, folder, traceFile] {
    return RunWineCommand(command, folder, traceFile, true, 120);
  });
}

WineRun::~WineRun() {
  if (!finished) Finish(10);
}

bool WineRun::Finish(int timeoutSeconds) {
  if (finished) return ended;
  finished = true;
  if (process.wait_for(std::chrono::seconds(timeoutSeconds)) != std::future_status::ready) {
    EndWineSession();  // the next program starts a new one
    process.wait();
    return ended = false;
  }
  ProcessResult result = process.get();
  return ended = result.exitStatus == 0 && !result.timedOut;
}

std::vector<WineBox> WineRun::Boxes() const {
  static const std::regex call(
      R"re(Call user32\.MessageBoxA\(([0-9a-f]{8}),[0-9a-f]{8} "((?:[^"\\]|\\.)*)",)re"
      R"re([0-9a-f]{8} "((?:[^"\\]|\\.)*)",([0-9a-f]{8})\))re");
  static const std::regex back(R"re(Ret  user32\.MessageBoxA\(\) retval=([0-9a-f]{8}))re");
  std::ifstream in(trace);
  std::stringstream content;
  content << in.rdbuf();
  std::vector<WineBox> boxes;
  for (const std::string& line : Lines(content.str())) {
    std::smatch match;
    if (std::regex_search(line, match, call)) {
      WineBox box;
      box.owner = static_cast<unsigned>(std::stoul(match[1], nullptr, 16));
      box.text = Unescape(match[2]);
      box.caption = Unescape(match[3]);
      box.style = static_cast<unsigned>(std::stoul(match[4], nullptr, 16));
      boxes.push_back(box);
    } else if (std::regex_search(line, match, back) && !boxes.empty()) {
      boxes.back().answer = std::stoi(match[1], nullptr, 16);
    }
  }
  return boxes;
}

WineOutcome RunCommandLineUnderWine(const std::string& program,
                                    const std::vector<std::string>& arguments,
                                    const std::string& folder, const std::string& shotName) {
  std::string name = program;
  name[0] = static_cast<char>(std::toupper(name[0]));
  WineRun run(WindowsProgram(program), arguments, folder);
  WineOutcome outcome;
  std::string box = AwaitWindow(name);
  if (!box.empty()) {
    outcome.titles.push_back(WindowName(box));
    Screenshot(box, shotName);
    PressKeys(box, {"Return"});
  }
  outcome.ended = run.Finish();
  outcome.boxes = run.Boxes();
  return outcome;
}

std::string AwaitWindow(const std::string& title, const std::vector<std::string>& besides,
                        int timeoutSeconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  do {
    ProcessResult found = RunX({"search", "--onlyvisible", "--name", "^" + title + "$"});
    for (const std::string& id : Lines(found.standardOutput)) {
      if (std::find(besides.begin(), besides.end(), id) == besides.end()) return id;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < deadline);
  return "";
}

bool AwaitWindowGone(const std::string& id, int timeoutSeconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  do {
    ProcessResult visible = RunX({"search", "--onlyvisible", "--name", ".*"});
    std::vector<std::string> ids = Lines(visible.standardOutput);
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

std::string WindowName(const std::string& id) {
  std::vector<std::string> lines = Lines(RunX({"getwindowname", id}).standardOutput);
  return lines.empty() ? "" : lines[0];
}

// xprop's 32c form of the property: "NAME = width, height, pixel, ..., width, height, ...".
std::vector<QImage> IconsOf(const std::string& id) {
  ProcessResult read = RunProgram(OnPath("xprop"), {"-id", id, "-notype", "32c", "_NET_WM_ICON"},
                                  "/", {"DISPLAY=" + Display()});
  std::string text = read.standardOutput;
  size_t equals = text.find('=');
  std::vector<unsigned long> values;
  if (equals != std::string::npos) {
    std::istringstream numbers(text.substr(equals + 1));
    for (std::string number; std::getline(numbers, number, ',');) {
      values.push_back(std::stoul(number));
    }
  }
  std::vector<QImage> icons;
  for (size_t at = 0; at + 2 <= values.size();) {
    int width = int(values[at]), height = int(values[at + 1]);
    at += 2;
    if (width <= 0 || height <= 0 || at + size_t(width) * height > values.size()) break;
    QImage icon(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) icon.setPixel(x, y, QRgb(values[at++]));
    }
    icons.push_back(icon);
  }
  return icons;
}

WindowGeometry GeometryOf(const std::string& id) {
  WindowGeometry geometry;
  for (const std::string& line : Lines(RunX({"getwindowgeometry", "--shell", id}).standardOutput)) {
    size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string key = line.substr(0, equals);
    int value = std::stoi(line.substr(equals + 1));
    if (key == "X") geometry.x = value;
    if (key == "Y") geometry.y = value;
    if (key == "WIDTH") geometry.width = value;
    if (key == "HEIGHT") geometry.height = value;
  }
  return geometry;
}

// Keys go to the focused window, never with --window: xdotool's synthetic events to a named
// window can arrive after it has gone and reach the next program's.
void PressKeys(const std::string& id, const std::vector<std::string>& keys) {
  RunX({"windowfocus", "--sync", id});
  std::vector<std::string> arguments = {"key", "--delay", "50"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  RunX(arguments);
}

void ClickInWindow(const std::string& id, int x, int y) {
  RunX({"mousemove", "--window", id, std::to_string(x), std::to_string(y)});
  RunX({"click", "1"});
}

void TypeText(const std::string& id, const std::string& text) {
  RunX({"windowfocus", "--sync", id});
  RunX({"type", "--delay", "20", text}, 60);
}

std::string Screenshot(const std::string& id, const std::string& name) {
  std::string path = WineWorkPath("screenshots/" + name + ".png");
  RunProgram(OnPath("import"), {"-window", id, path}, "/", {"DISPLAY=" + Display()});
  return path;
}

WindowGeometry DisplaySize() {
  WindowGeometry size;
  std::istringstream words(RunX({"getdisplaygeometry"}).standardOutput);
  words >> size.width >> size.height;
  return size;
}

WindowMetrics MeasureWindow(const std::string& title) {
  WineRun probe(WindowsProgram("dialog_metrics"), {title, "metrics.txt"}, WineWorkPath(""));
  probe.Finish();
  WindowMetrics metrics;
  std::ifstream in(WineWorkPath("metrics.txt"));
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string record;
    fields >> record;
    if (record == "baseUnits") fields >> metrics.baseX >> metrics.baseY;
    if (record == "window") {
      fields >> metrics.left >> metrics.top >> metrics.right >> metrics.bottom;
      metrics.found = true;
    }
    if (record == "trueType") fields >> metrics.trueType;
    if (record == "client") fields >> metrics.clientWidth >> metrics.clientHeight;
    if (record == "clientAt") fields >> metrics.clientX >> metrics.clientY;
    if (record == "label" || record == "field") {
      LabelMetrics label;
      fields >> label.width >> label.room >> std::ws;
      std::getline(fields, label.text);
      (record == "label" ? metrics.labels : metrics.fields).push_back(label);
    }
  }
  std::filesystem::remove(WineWorkPath("metrics.txt"));
  return metrics;
}

DroppedFields DropOnDialog(const std::string& title, int where,
                           const std::vector<std::string>& files) {
  std::vector<std::string> arguments = {title, std::to_string(where), "fields.txt"};
  arguments.insert(arguments.end(), files.begin(), files.end());
  WineRun dropper(WindowsProgram("drop_files"), arguments, WineWorkPath(""));
  dropper.Finish();
  DroppedFields fields;
  std::ifstream in(WineWorkPath("fields.txt"));
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("first ", 0) == 0) fields.first = line.substr(6);
    if (line.rfind("output ", 0) == 0) fields.output = line.substr(7);
    fields.posted = true;
  }
  std::filesystem::remove(WineWorkPath("fields.txt"));
  return fields;
}

ProbedName ProbeNameUnderWine(const std::string& folder, const std::string& call,
                              const std::string& name) {
  std::string found = WineWorkPath("probed.txt");
  std::string windowsFound = "Z:" + found;  // absolute: the probe may not start where asked
  std::replace(windowsFound.begin(), windowsFound.end(), '/', '\\');
  WineRun probe(WindowsProgram("file_probe"), {windowsFound, call, name}, folder);
  probe.Finish();
  ProbedName probed;
  std::ifstream in(found);
  for (std::string record; in >> record;) {
    if (record == "folder") std::getline(in >> std::ws, probed.folder);
    if (record == "opened") {
      in >> probed.opened >> probed.error;
      probed.probed = true;
    }
    if (record == "section") in >> probed.sectionBits >> probed.sectionWidth >> probed.sectionHeight;
    if (record == "pixels") in >> probed.sectionHex;
  }
  std::filesystem::remove(found);
  return probed;
}

// Read when Wine starts: the session ends so that the next program starts it afresh.
void SetWineDpi(int dpi) {
  ProcessResult added = RunWineCommand(
      {OnPath("wine"), "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t",
       "REG_DWORD", "/d", std::to_string(dpi), "/f"},
      WineWorkPath(""), WineWorkPath("reg_dpi.txt"), false, 60);
  EXPECT_EQ(added.exitStatus, 0) << "wine reg add failed; see " << WineWorkPath("reg_dpi.txt");
  EndWineSession();
}

void ReplaceWineFont(const std::string& face, const std::string& standIn) {
  std::vector<std::string> command = {OnPath("wine"), "reg", "add",
                                      "HKCU\\Software\\Wine\\Fonts\\Replacements", "/v", face,
                                      "/t", "REG_SZ", "/d", standIn, "/f"};
  if (standIn.empty()) command = {command[0], "reg", "delete", command[3], "/v", face, "/f"};
  ProcessResult changed =
      RunWineCommand(command, WineWorkPath(""), WineWorkPath("reg_font.txt"), false, 60);
  // Deleting fails where no replacement was set, which leaves what was asked.
  if (!standIn.empty()) {
    EXPECT_EQ(changed.exitStatus, 0) << "wine reg failed; see " << WineWorkPath("reg_font.txt");
  }
  EndWineSession();
}

// The 96- and 120-DPI sets of the face, as Windows keeps them.
void InstallWineDialogFont(bool installed) {
  const std::string from = "/usr/share/wine/fonts/", to = WineWorkPath("prefix/drive_c/windows/Fonts/");
  for (const char* file : {"sserife.fon", "sseriff.fon"}) {
    std::error_code error;
    if (installed) {
      EXPECT_TRUE(std::filesystem::copy_file(from + file, to + file,
                                             std::filesystem::copy_options::overwrite_existing, error))
          << from + file << ": " << error.message() << " (package fonts-wine)";
    } else {
      std::filesystem::remove(to + file, error);
    }
  }
  EndWineSession();
}

// Wine's AVI library also writes the main header's frame period inverted (12 frames per second
// come out as 12,000,000 microseconds a frame); players, ffmpeg among them, take the rate from
// the stream header, which holds what the program gave.
void ExpectSameMovie(const std::string& linuxMovie, const std::string& wineMovie) {
  MovieProbe expected = ProbeMovie(linuxMovie), probe = ProbeMovie(wineMovie);
  EXPECT_EQ(probe.videoStreams, 1);
  EXPECT_EQ(probe.codec, expected.codec);
  EXPECT_EQ(probe.width, expected.width);
  EXPECT_EQ(probe.height, expected.height);
  EXPECT_EQ(probe.rate, expected.rate);
  EXPECT_EQ(probe.pixelFormat, expected.pixelFormat);
  EXPECT_EQ(probe.frames, expected.frames);
  EXPECT_EQ(DecodeMovie(wineMovie), DecodeMovie(linuxMovie));
  // In the movie's own pixel format as well, so that a 32-bit frame's fourth byte counts too.
  if (!expected.pixelFormat.empty()) {
    EXPECT_EQ(DecodeMovie(wineMovie, expected.pixelFormat),
              DecodeMovie(linuxMovie, expected.pixelFormat))
        << "in " << expected.pixelFormat;
  }
}
