// Hooks for tests only: the programs never include this header.
#pragma once

#include <windows.h>

#include <functional>

namespace winport {

// Receives every MessageBoxA call instead of the screen or standard error and gives its
// result; an empty function restores the real boxes.
using MessageBoxHandler = std::function<int(HWND owner, const char* text, const char* caption,
                                            UINT style)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

}  // namespace winport
