// The shell's file drops: the backend hands over what was dropped, this file makes it an HDROP
// and sends it to the window as WM_DROPFILES. An HDROP is an index into a table of the drops
// not yet finished, so a finished or foreign one fails every call instead of reaching freed
// memory.
#include "drop_table.h"

#include "winport/user/backend.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace winport {
namespace {

struct DroppedFiles {
  std::vector<std::string> files;
  POINT place;
};

// One thread, as in our programs: the table needs no lock. Handles are never reused.
std::map<uintptr_t, DroppedFiles>& LiveDrops() {
  static std::map<uintptr_t, DroppedFiles> drops;
  return drops;
}

constexpr uintptr_t firstDrop = 0x20000;

DroppedFiles* DropOf(HDROP drop) {
  auto found = LiveDrops().find(reinterpret_cast<uintptr_t>(drop));
  return found != LiveDrops().end() ? &found->second : nullptr;
}

void DeliverDrop(HWND window, const std::vector<std::string>& files, POINT place) {
  SendMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(NewDrop(files, place)), 0);
}

}  // namespace

HDROP NewDrop(const std::vector<std::string>& files, POINT place) {
  static uintptr_t next = firstDrop;
  uintptr_t handle = next++;
  LiveDrops()[handle] = {files, place};
  return reinterpret_cast<HDROP>(handle);
}

}  // namespace winport

void WINAPI DragAcceptFiles(HWND window, BOOL accept) {
  if (!IsWindow(window)) return;
  winport::CurrentBackend().acceptFiles(window, accept ? winport::DeliverDrop : nullptr);
}

UINT WINAPI DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size) {
  const winport::DroppedFiles* dropped = winport::DropOf(drop);
  if (dropped == nullptr) return 0;
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(dropped->files.size());
  if (index >= dropped->files.size()) return 0;
  const std::string& name = dropped->files[index];
  if (buffer == nullptr) return static_cast<UINT>(name.size());
  if (size == 0) return 0;
  size_t copied = std::min<size_t>(name.size(), size - 1);
  std::memcpy(buffer, name.data(), copied);
  buffer[copied] = '\0';
  return static_cast<UINT>(copied);
}

BOOL WINAPI DragQueryPoint(HDROP drop, LPPOINT place) {
  const winport::DroppedFiles* dropped = winport::DropOf(drop);
  if (dropped == nullptr || place == nullptr) return FALSE;
  *place = dropped->place;
  return TRUE;  // every drop the backend hands over fell in the client area
}

void WINAPI DragFinish(HDROP drop) {
  winport::LiveDrops().erase(reinterpret_cast<uintptr_t>(drop));
}
