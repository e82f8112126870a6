// The dialog templates DialogBoxParamA runs, found among the program's registered resources.
#pragma once

#include <windows.h>

namespace winport {

struct DialogTemplate;

// The registered RT_DIALOG resource (resources.h) of an integer name (MAKEINTRESOURCE),
// parsed; false when there is none or it is no whole template.
bool LoadDialogTemplate(LPCSTR name, DialogTemplate& dialog);

}  // namespace winport
