// The Qt backend is a module of its own, loaded on the first call that needs a window, so
// that a run without a display never loads Qt.
#pragma once

namespace winport {

// True when a window can be shown: an X11 or Wayland display that answers, or a Qt platform
// chosen explicitly (the offscreen platform of the GUI tests).
bool HasDisplay();

// The named function of the Qt backend, loading the module on first use; null when the
// module cannot be loaded.
void* QtSymbol(const char* name);

}  // namespace winport
