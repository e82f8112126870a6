// Whether a display answers, found out before Qt is loaded.
#pragma once

#include <string>

namespace winport {

// True when a window may be shown: an X11 or Wayland display that answers, or a Qt platform
// chosen explicitly (the offscreen platform of the GUI tests). False with refusal empty when
// none is there, with the reason in refusal when an X server answered but refused us.
bool HasDisplay(std::string& refusal);

}  // namespace winport
