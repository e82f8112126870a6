// What a dialog shows while its command works: the wait cursor, and its windows kept painted.
#pragma once

namespace winport {

// The wait cursor at once, over every window, until the pointer next moves over a window
// that handles input: as on Win32, the ordinary cursor comes back by itself.
void ShowWaitCursor();

// Paints and answers the desktop, never handling input; nothing while no dialog is shown.
void ProcessPaintEvents();

}  // namespace winport
