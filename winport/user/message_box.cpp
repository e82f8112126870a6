// MessageBoxA: the backend's box, a modal Qt box with a display and standard error without one;
// a test's handler, when set, takes every box instead.
#include <windows.h>

#include "backend.h"
#include "winport/user/test_handlers.h"

namespace winport {

MessageBoxHandler& MessageBoxHandlerSlot() {
  static MessageBoxHandler handler;
  return handler;
}

}  // namespace winport

using namespace winport;

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  const MessageBoxHandler& handler = MessageBoxHandlerSlot();
  if (handler) return handler(owner, text, caption, style);
  return CurrentBackend().messageBox(owner, text, caption, style);
}
