// The system's arrow and wait cursors. They are shared and never freed, so their handles are
// fixed numbers; the programs load no cursors of their own.
#include <windows.h>

#include "backend.h"

namespace {

const HCURSOR arrowCursor = reinterpret_cast<HCURSOR>(UINT_PTR{32512});
const HCURSOR waitCursor = reinterpret_cast<HCURSOR>(UINT_PTR{32514});

HCURSOR currentCursor = arrowCursor;  // the dialog class's cursor until a program sets one

}  // namespace

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
  if (instance == nullptr && name == IDC_ARROW) return arrowCursor;
  if (instance == nullptr && name == IDC_WAIT) return waitCursor;
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

// The wait cursor shows at once and stays until the pointer next moves over a window that
// handles input again, as on Win32, where the window's own cursor then comes back by itself.
HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  HCURSOR previous = currentCursor;
  currentCursor = cursor;
  if (cursor == waitCursor) winport::CurrentBackend().showWaitCursor();
  return previous;
}
