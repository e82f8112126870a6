// Temporary folders, file bytes, BMP fixtures and recorded message boxes for the unit tests.
#pragma once

#include "support/little_endian.h"

#include <windows.h>
#include <winport/test_seam.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>


// A fresh folder under the system's temporary folder, removed with everything in it.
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

void WriteBytes(const std::string& path, const Bytes& bytes);
Bytes ReadBytes(const std::string& path);
bool Exists(const std::string& path);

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
// first-frame chooser fills for it: size 76, bitmap filter, flags 0x1804, "bmp", no owner.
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

// Runs run with __argc and __argv set to the program's name and the arguments, as the start-up
// sets them, and gives the boxes it showed.
std::vector<RecordedBox> RunWithArguments(const char* program,
                                          const std::vector<std::string>& arguments,
                                          void (*run)());

// A BMP file as a writer would lay it out.
struct BmpShape {
  LONG width = 4;
  LONG height = 2;
  WORD bitCount = 24;
  DWORD compression = BI_RGB;
  DWORD infoSize = 40;                 // 40, 52, 56, 108 or 124
  std::vector<uint32_t> masks;         // after a 40-byte header, or inside a longer one
  std::vector<uint32_t> palette;       // colour table entries, 0x00RRGGBB
  DWORD gap = 0;                       // bytes between the colour table and the pixels
  uint8_t seed = 0;                    // pixel byte i is seed + i
  LONG bfSizeDelta = 0;                // added to the true bfSize
  DWORD trailing = 0;                  // bytes after the pixels, counted in bfSize
};
Bytes MakeBmp(const BmpShape& shape);
DWORD StrideOf(LONG width, WORD bitCount);
DWORD PixelOffset(const BmpShape& shape);
