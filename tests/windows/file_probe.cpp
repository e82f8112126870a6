// file_probe.exe OUT CALL NAME: whether Wine's own call opens NAME from the folder the probe was
// started in, so that a test tells Wine's refusal of a name from the programs'. CALL is "open"
// (CreateFileA for reading, as both programs open their frames) or "load" (LoadImageA from the
// file as a DIB section, as Kinetro loads them). Writes to OUT, which the probe names absolutely:
//   folder <GetCurrentDirectoryA>
//   opened 1|0 <GetLastError>
// It carries the programs' manifest, so the calls see the settings the programs see.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

bool Opens(const char* call, const char* name) {
  if (std::strcmp(call, "load") == 0) {
    HANDLE bitmap = LoadImageA(nullptr, name, IMAGE_BITMAP, 0, 0,
                               LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    if (bitmap != nullptr) DeleteObject(bitmap);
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
  std::fprintf(out, "folder %s\nopened %d %lu\n", folder, opened ? 1 : 0, error);
  std::fclose(out);
  return 0;
}
