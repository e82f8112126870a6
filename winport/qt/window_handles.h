// Window handles are indices into a table of the live windows, never widget addresses: a handle
// whose window is gone fails the call instead of reaching freed memory.
#pragma once

#include <windows.h>

class QWidget;

namespace winport {

// The Qt widget behind a window handle; null for no window, and for a handle whose window is
// gone or was never ours.
QWidget* WidgetOf(HWND window);

// The window handle of a widget, which gets one on first use; null for null.
HWND WindowHandleOf(QWidget* widget);

// A dialog's control: its handle, with the id of its template (-1: none of its own).
HWND RegisterControl(QWidget* control, int controlId);

// The id given with RegisterControl; 0 for other windows.
int ControlIdOf(QWidget* window);

// The first control of parent, in creation order, with that id; null when none has it, and
// always for -1.
QWidget* FindControl(QWidget* parent, int controlId);

// The handle of widget or of its nearest ancestor that has one already: the parts of a
// composite control answer as the control.
HWND NearestHandleOf(QWidget* widget);

}  // namespace winport
