// drop_files.exe TITLE WHERE OUT FILE...: drops the files on the top-level window titled TITLE as
// the shell does (see drop_hook.cpp), at the centre of control WHERE, or at the client area's
// corner for WHERE 0, then writes the window's name fields to OUT:
//   first <text of field 1000>
//   output <text of field 1004>
// Its exit status is 0 once the drop was posted and the fields were read.
#include "common/program_ids.h"
#include "drop_request.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

POINT DropPlace(HWND window, int where) {
  POINT place{2, 2};  // the dialog's own background, above its first label
  if (where == 0) return place;
  RECT control;
  GetWindowRect(GetDlgItem(window, where), &control);
  place = {(control.left + control.right) / 2, (control.top + control.bottom) / 2};
  ScreenToClient(window, &place);
  return place;
}

bool Post(HWND window, DropRequest& request) {
  HMODULE hook = LoadLibraryA("drop_hook.dll");
  auto procedure =
      reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(hook, "DropHook")));
  if (procedure == nullptr) return false;
  HHOOK installed =
      SetWindowsHookExA(WH_GETMESSAGE, procedure, hook, GetWindowThreadProcessId(window, nullptr));
  if (installed == nullptr) return false;
  PostMessageA(window, RegisterWindowMessageA(dropRequestName), 0, 0);
  for (int wait = 0; wait < 200 && request.posted == 0; ++wait) Sleep(25);
  UnhookWindowsHookEx(installed);
  return request.posted != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  HWND window = FindWindowA(nullptr, argv[1]);
  if (window == nullptr) return 1;
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      sizeof(DropRequest), dropRequestName);
  auto* request = static_cast<DropRequest*>(
      MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(DropRequest)));
  if (request == nullptr) return 2;
  std::memset(request, 0, sizeof *request);
  request->place = DropPlace(window, std::atoi(argv[2]));
  size_t at = 0;
  for (int i = 4; i < argc; ++i) {
    size_t length = std::strlen(argv[i]);
    if (at + length + 2 > sizeof request->files) return 2;
    std::memcpy(request->files + at, argv[i], length + 1);
    at += length + 1;
  }
  if (!Post(window, *request)) return 3;
  Sleep(300);  // the dialog takes the posted drop from its queue
  char first[800], output[800];
  GetDlgItemTextA(window, IDC_FIRST_FILE, first, sizeof first);
  GetDlgItemTextA(window, IDC_OUTPUT, output, sizeof output);
  FILE* out = std::fopen(argv[3], "wb");
  if (out == nullptr) return 2;
  std::fprintf(out, "first %s\noutput %s\n", first, output);
  std::fclose(out);
  return 0;
}
