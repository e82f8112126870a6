// Who the running program is to the desktop: the name its windows are grouped by and found
// under (menu entry, icon theme), its class name, and the icon built into it for desktops
// whose icon theme does not have the program's. The build registers it before main; a program
// that registers none is "winport".
#pragma once

#include <windows.h>

#include <cstddef>

namespace winport {

// One size of the built-in icon: the bytes of a PNG file.
struct IconImage {
  const BYTE* bytes;
  size_t size;
};

struct ProgramIdentity {
  const char* name;       // lower case, as the menu entry and the icon are named: "stackle"
  const char* className;  // as the program calls itself: "Stackle"
  const IconImage* icons;
  size_t iconCount;
};

// Kept by reference: the generated source holds the identity and its icons in static arrays.
bool RegisterProgramIdentity(const ProgramIdentity& identity);

const ProgramIdentity& CurrentProgramIdentity();

}  // namespace winport
