// DialogBoxParamA for a template record a test builds, in winport_test_seams: the programs run
// only the templates of their resources.
#include <windows.h>
#include <winport/test_seam.h>

#include "backend.h"

namespace winport {

INT_PTR DialogBoxFromTemplate(const DialogTemplate& dialog, HWND owner, DLGPROC procedure,
                              LPARAM parameter) {
  return CurrentBackend().dialogBox(dialog, owner, procedure, parameter);
}

}  // namespace winport
