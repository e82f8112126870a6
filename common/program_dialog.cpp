#include "program_dialog.h"

#include "file_drops.h"
#include "messages.h"

#include <commctrl.h>
#include <shellapi.h>

namespace {

INT_PTR OnInitDialog(const ProgramDialog& program, HWND dialog) {
  mainDialog = dialog;
  DragAcceptFiles(dialog, TRUE);
  SendDlgItemMessageA(dialog, framesUpDown, UDM_SETRANGE, 0,
                      MAKELONG(program.maxFrames, program.minFrames));
  SetDlgItemInt(dialog, framesField, program.initialFrameCount, FALSE);
  program.initDialog(dialog);
  return TRUE;  // the focus goes to the first tab stop, the first-file field
}

INT_PTR OnCommand(const ProgramDialog& program, HWND dialog, int id) {
  switch (id) {
    case IDOK: program.glue(); return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    case firstFileButton: ChooseFirstFrame(); return TRUE;
    case outputButton: ChooseOutputFile(program.outputChoice); return TRUE;
    default: return FALSE;
  }
}

}  // namespace

INT_PTR ProgramDialogProc(const ProgramDialog& program, HWND dialog, UINT message, WPARAM wParam) {
  switch (message) {
    case WM_INITDIALOG: return OnInitDialog(program, dialog);
    case WM_COMMAND: return OnCommand(program, dialog, LOWORD(wParam));
    case WM_DROPFILES:
      TakeDroppedFile(reinterpret_cast<HDROP>(wParam), program.outputChoice);
      return TRUE;
    default: return FALSE;
  }
}
