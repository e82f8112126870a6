// MessageBoxA: the backend's box, a modal Qt box with a display and standard error without one;
// a test's handler, when set, takes every box instead.
#include <windows.h>
#include <winport/test_seam.h>

#include "backend.h"

namespace winport {
namespace {

MessageBoxHandler& Handler() {
  static MessageBoxHandler handler;
  return handler;
}

}  // namespace

// A test seam (winport/test_seam.h): the programs never call it.
void SetMessageBoxHandler(MessageBoxHandler handler) { Handler() = std::move(handler); }

}  // namespace winport

using namespace winport;

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  if (Handler()) return Handler()(owner, text, caption, style);
  return CurrentBackend().messageBox(owner, text, caption, style);
}
