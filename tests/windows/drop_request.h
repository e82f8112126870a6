// What drop_files.exe asks drop_hook.dll to drop, in a named shared mapping: the point in the
// dialog's client area, the names (each NUL-terminated, one more NUL at the end) and whether the
// drop was posted.
#pragma once

#include <windows.h>

const char dropRequestName[] = "WineTestsDropRequest";

struct DropRequest {
  POINT place;
  LONG posted;
  char files[8192];
};
