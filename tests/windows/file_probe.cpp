// file_probe.exe OUT CALL NAME: whether Wine's own call opens NAME from the folder the probe was
// started in, so that a test tells Wine's refusal of a name from the programs'. CALL is "open"
// (CreateFileA for reading, as both programs open their frames) or "load" (LoadImageA from the
// file as a DIB section, as Kinetro loads them). Writes to OUT, which the probe names absolutely:
//   folder <GetCurrentDirectoryA>
//   opened 1|0 <GetLastError>
// and, for a bitmap that loaded, what the section holds, its rows as it stores them (bottom row
// first unless the height is negative), every byte in hex:
//   section <bits per pixel> <width> <height>
//   pixels <hex>
// It carries the programs' manifest, so the calls see the settings the programs see.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string sectionFound;

void KeepSection(HANDLE bitmap) {
  DIBSECTION section = {};
  if (GetObjectA(bitmap, sizeof section, &section) != sizeof section) return;
  const BITMAP& held = section.dsBm;
  char line[96];
  std::snprintf(line, sizeof line, "section %d %ld %ld\npixels ", held.bmBitsPixel, held.bmWidth,
                held.bmHeight);
  sectionFound = line;
  const unsigned char* bits = static_cast<const unsigned char*>(held.bmBits);
  size_t bytes = static_cast<size_t>(held.bmWidthBytes) * static_cast<size_t>(held.bmHeight);
  for (size_t at = 0; bits != nullptr && at < bytes; ++at) {
    std::snprintf(line, sizeof line, "%02x", bits[at]);
    sectionFound += line;
  }
  sectionFound += "\n";
}

bool Opens(const char* call, const char* name) {
  if (std::strcmp(call, "load") == 0) {
    HANDLE bitmap = LoadImageA(nullptr, name, IMAGE_BITMAP, 0, 0,
                               LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    if (bitmap != nullptr) {
      KeepSection(bitmap);
      DeleteObject(bitmap);
    }
    return bitmap != nullptr;
  }
  HANDLE file = CreateFileA(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return file != INVALID_HANDLE_VALUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  char folder[32768];
  DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
  if (length == 0 || length >= sizeof folder) folder[0] = '\0';
  SetLastError(0);
  bool opened = Opens(argv[2], argv[3]);
  DWORD error = GetLastError();
  FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) return 2;
  std::fprintf(out, "folder %s\nopened %d %lu\n%s", folder, opened ? 1 : 0, error,
               sectionFound.c_str());
  std::fclose(out);
  return 0;
}
