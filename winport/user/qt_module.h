// The Qt backend is a module of its own, loaded on the first call that needs a window, so
// that a run without a display never loads Qt.
#pragma once

#include <string>

namespace winport {

struct Backend;

// Loads the module (from the installed program's private library folder, else beside the
// executable) and lets it fill backend; false, with backend as it was, when the module cannot be
// loaded or Qt cannot open the display. Either leaves its reason, one line without a caption,
// in failure.
bool ConnectQtModule(Backend& backend, std::string& failure);

}  // namespace winport
