// Temporary folders, file bytes, BMP fixtures and recorded message boxes for the unit tests.
#pragma once

#include "support/little_endian.h"

#include <windows.h>
#include <winport/test_seam.h>

#include <cstdint>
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
