#pragma once

#include <windows.h>

namespace winport {

// MessageBoxA with a display: a modal box over its owner, or over the whole program without
// one; the owner's focus comes back when it closes.
int QtMessageBox(HWND owner, const char* text, const char* caption, UINT style);

}  // namespace winport
