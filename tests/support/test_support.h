// The tests' temporary folders, recorded message boxes and choosers, and a program's entry run
// with arguments; with them the file bytes and the BMP builder, which most tests use too.
#pragma once

#include "support/bmp_builder.h"
#include "support/file_bytes.h"
#include "support/little_endian.h"

#include <windows.h>
#include <winport/test_seam.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A fresh folder under the build's temporary folder, removed with everything in it. The build
// tree, not /tmp: some tests write movies of gigabytes, which a tmpfs would hold in memory.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string Path(const std::string& name) const { return path + "/" + name; }
  const std::string& Root() const { return path; }

 private:
  std::string path;
};

// A character device node of the test's own in dir, named name (1, 3 is /dev/null's, 1, 7
// /dev/full's): a fault in how devices are written then reaches nothing of the machine. "" where
// no node can be made (that needs root); the test skips then.
std::string MakeDeviceNode(const TempDir& dir, const std::string& name, unsigned major,
                           unsigned minor);

// One message box as MessageBoxA received it.
struct RecordedBox {
  HWND owner;
  std::string caption;
  std::string text;
  UINT style;
  bool operator==(const RecordedBox& other) const {
    return owner == other.owner && caption == other.caption && text == other.text &&
           style == other.style;
  }
};
std::ostream& operator<<(std::ostream& out, const RecordedBox& box);

// Answers every box with OK and keeps it, for as long as it lives.
class BoxRecorder {
 public:
  BoxRecorder();
  ~BoxRecorder();
  std::vector<RecordedBox> boxes;
  // Called while a box is up, before it is answered: what the user could see then.
  std::function<void(const RecordedBox&)> whileShown;
};

// The programs' filter lists, as their choosers pass them; sizeof counts the list's last NUL.
inline constexpr char bitmapFilter[] =
    "Bitmap files (*.bmp,*.dib)\0*.bmp;*.dib\0All files (*.*)\0*.*\0";
inline constexpr char videoFilter[] = "Video files (*.avi)\0*.avi\0All files (*.*)\0*.*\0";

// A file-name buffer of nMaxFile bytes with guard bytes behind it, and the record the
// first-frame chooser fills for it: size 76, bitmap filter, flags 0x180C, "bmp", no owner.
// The buffer's bytes after the initial name's terminator are 'x', the guard bytes 'g'.
class ChooserCall {
 public:
  explicit ChooserCall(DWORD maxFile = 768, const std::string& initial = "shot07.bmp");
  BOOL Open() { return GetOpenFileNameA(&record); }
  BOOL Save() { return GetSaveFileNameA(&record); }
  std::string Name() const { return memory.data(); }

  std::vector<char> memory;
  OPENFILENAMEA record{};
};

// One chooser as GetOpenFileNameA or GetSaveFileNameA received it, its texts copied out.
struct RecordedChooser {
  bool save = false;
  OPENFILENAMEA record{};        // as passed; its pointers are only compared with null
  std::string filter;            // lpstrFilter's bytes up to and including the list's last NUL
  std::string file;              // the buffer's text on the way in, read no further than nMaxFile
  std::string title;
  std::string defaultExtension;
};

// Answers each chooser with the next answer (nullopt: the user cancels; once they run out
// every chooser is cancelled) and keeps it, for as long as it lives.
class ChooserRecorder {
 public:
  explicit ChooserRecorder(std::vector<std::optional<std::string>> answers = {});
  ~ChooserRecorder();
  std::vector<RecordedChooser> choosers;

 private:
  std::vector<std::optional<std::string>> answers;
};

// Outputs a finished run must replace, each keeping its mode: output itself (300 bytes, mode
// 0640), and dir's "link" + extension, a symbolic link to elsewhere/kept + extension (500
// bytes, mode 0604), whose path is returned.
std::string LayOutputsToReplace(const TempDir& dir, const std::string& output,
                                const std::string& extension);

// A folder made below dir whose path is longer than any name a frame may have (767 characters):
// four levels of 200 characters, which Linux opens.
std::string FolderPastAFrameName(const TempDir& dir);

// Runs run with the process's file size limited to room bytes (RLIM_INFINITY: unlimited): a
// write past it fails as on a full disk, with SIGXFSZ ignored so that the write reports it.
int WithFileSizeLimit(uint64_t room, const std::function<int()>& run);

// A row's text as a test name: letters and digits kept, everything else '_' ("empty" for "").
std::string TestNameOf(const std::string& text);

// Runs run with __argc and __argv set to the program's name and the arguments, as the start-up
// sets them, and gives the boxes it showed.
std::vector<RecordedBox> RunWithArguments(const char* program,
                                          const std::vector<std::string>& arguments,
                                          void (*run)());
