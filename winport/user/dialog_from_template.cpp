#include <windows.h>
#include <winport/test_seam.h>

#include "backend.h"

namespace winport {

INT_PTR DialogBoxFromTemplate(const DialogTemplate& dialog, HWND owner, DLGPROC procedure,
                              LPARAM parameter) {
  return CurrentBackend().dialogBox(dialog, owner, procedure, parameter);
}

}  // namespace winport
