#include "program_dialog.h"

#include "file_drops.h"
#include "process_globals.h"
#include "program_ids.h"

#include <commctrl.h>
#include <shellapi.h>

namespace {

// A dialog's class has no icon: without its own the title bar and the task switcher show the
// system's. Where the program has no icon resource (the Linux build, whose windows carry the
// program's icon from its desktop identity already) the dialog keeps what it has.
void ShowProgramIcon(HWND dialog) {
  HINSTANCE program = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE));
  const int sizes[][3] = {{ICON_BIG, SM_CXICON, SM_CYICON},
                          {ICON_SMALL, SM_CXSMICON, SM_CYSMICON}};
  for (const auto& size : sizes) {
    HANDLE icon = LoadImageA(program, MAKEINTRESOURCEA(IDI_PROGRAM), IMAGE_ICON,
                             GetSystemMetrics(size[1]), GetSystemMetrics(size[2]), LR_SHARED);
    if (icon != nullptr) SendMessageA(dialog, WM_SETICON, size[0], reinterpret_cast<LPARAM>(icon));
  }
}

INT_PTR OnInitDialog(const ProgramDialog& program, HWND dialog) {
  mainDialog = dialog;
  ShowProgramIcon(dialog);
  DragAcceptFiles(dialog, TRUE);
  SendDlgItemMessageA(dialog, IDC_FRAMES_UPDOWN, UDM_SETRANGE, 0,
                      MAKELONG(program.maxFrames, program.minFrames));
  SetDlgItemInt(dialog, IDC_FRAMES, program.initialFrameCount, FALSE);
  program.initDialog(dialog);
  return TRUE;  // the focus goes to the first tab stop, the first-file field
}

INT_PTR OnCommand(const ProgramDialog& program, HWND dialog, int id) {
  switch (id) {
    case IDOK: program.glue(); return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    case IDC_FIRST_FILE_BUTTON: ChooseFirstFrame(); return TRUE;
    case IDC_OUTPUT_BUTTON: ChooseOutput(program.outputChoice); return TRUE;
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
