// Files dragged from the desktop's file manager onto a window that accepts them (DragAcceptFiles):
// the drag is offered one local file, never text or a web address, and a drop is handed to the
// receiver from the window's message loop, where it becomes WM_DROPFILES. Which field takes
// which file is the window procedure's business.
#pragma once

#include "winport/user/backend.h"

namespace winport {

void QtAcceptFiles(HWND window, FilesDropped receiver);

// The control of parent under a point of its client area; parent where none is, null outside.
HWND QtChildWindowFromPoint(HWND parent, POINT place);

}  // namespace winport
