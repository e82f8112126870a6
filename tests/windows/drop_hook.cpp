// drop_hook.dll: loaded by drop_files.exe into the program under test through a message hook, it
// makes the drop the request in the shared mapping asks for inside the program's own process, as
// the shell does: an HDROP (a global block holding DROPFILES and the names) posted to the dialog
// as WM_DROPFILES, for the program to read and release. An HDROP is a handle of its process
// alone, so no other process can post one.
#include "drop_request.h"

#include <shlobj.h>

#include <cstring>

namespace {

HGLOBAL MakeDrop(const DropRequest& request) {
  size_t names = 0;
  while (request.files[names] != '\0' || request.files[names + 1] != '\0') ++names;
  names += 2;  // the last name's terminator and the list's
  HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names);
  if (drop == nullptr) return nullptr;
  auto* files = static_cast<DROPFILES*>(GlobalLock(drop));
  files->pFiles = sizeof(DROPFILES);
  files->pt = request.place;
  files->fNC = FALSE;
  files->fWide = FALSE;
  std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), request.files, names);
  GlobalUnlock(drop);
  return drop;
}

void Answer(HWND window) {
  HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, dropRequestName);
  if (mapping == nullptr) return;
  auto* request = static_cast<DropRequest*>(
      MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(DropRequest)));
  if (request != nullptr) {
    HGLOBAL drop = MakeDrop(*request);
    if (drop != nullptr && PostMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) {
      InterlockedExchange(&request->posted, 1);
    }
    UnmapViewOfFile(request);
  }
  CloseHandle(mapping);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK DropHook(int code, WPARAM removed, LPARAM lParam) {
  const MSG* message = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && removed == PM_REMOVE &&
      message->message == RegisterWindowMessageA(dropRequestName)) {
    Answer(message->hwnd);
  }
  return CallNextHookEx(nullptr, code, removed, lParam);
}
