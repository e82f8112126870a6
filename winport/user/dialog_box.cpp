// DialogBoxParamA: the template from the program's resources, run modally by the backend.
#include "dialog_box.h"

#include "backend.h"
#include "dialog_template.h"
#include "resources.h"

namespace winport {

// Templates are looked up by number only: the programs name theirs with MAKEINTRESOURCE.
bool LoadDialogTemplate(LPCSTR name, DialogTemplate& dialog) {
  if (!IS_INTRESOURCE(name)) return false;
  const BYTE* data = nullptr;
  size_t size = 0;
  return FindResourceData(LOWORD(RT_DIALOG), LOWORD(name), data, size) &&
         ParseDialogTemplate(data, size, dialog);
}

}  // namespace winport

using namespace winport;

// One module holds every resource, so the instance is not looked at.
INT_PTR WINAPI DialogBoxParamA(HINSTANCE, LPCSTR lpTemplateName, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  DialogTemplate dialog;
  if (!LoadDialogTemplate(lpTemplateName, dialog)) return -1;
  return CurrentBackend().dialogBox(dialog, hWndParent, lpDialogFunc, dwInitParam);
}
