#include "choosers.h"

#include "frame_sequence.h"
#include "process_globals.h"
#include "program_ids.h"

#include <windows.h>
#include <commdlg.h>

#include <cstddef>
#include <cstring>

const char bitmapFileFilter[] = "Bitmap files (*.bmp,*.dib)\0*.bmp;*.dib\0All files (*.*)\0*.*\0";
const char videoFileFilter[] = "Video files (*.avi)\0*.avi\0All files (*.*)\0*.*\0";

namespace {

// The record's first form, which ends with lpTemplateName, as 32-bit Windows lays it out: every
// version of the platform takes it, and the fields appended later stay out of the request.
const DWORD firstFormSize = 76;
static_assert(sizeof(void*) != 4 ||
                  offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR) == firstFormSize,
              "the first form of OPENFILENAMEA is 76 bytes on 32 bits");

typedef BOOL(WINAPI* Chooser)(LPOPENFILENAMEA request);

struct ChooserForm {
  int field;
  Chooser show;
  const char* filter;
  const char* title;
  DWORD flags;
  const char* defaultExtension;
};

// The field's text, cut at 767 characters, is the chooser's initial name, whatever it holds.
void ChooseInto(const ChooserForm& form) {
  char name[frameNameBuffer];
  GetDlgItemTextA(mainDialog, form.field, name, frameNameBuffer);
  OPENFILENAMEA request;
  std::memset(&request, 0, sizeof request);
  request.lStructSize = firstFormSize;
  request.hwndOwner = mainDialog;
  request.lpstrFilter = form.filter;
  request.nFilterIndex = 1;
  request.lpstrFile = name;
  request.nMaxFile = frameNameBuffer;
  request.lpstrTitle = form.title;
  request.Flags = form.flags;
  request.lpstrDefExt = form.defaultExtension;
  if (form.show(&request)) SetDlgItemTextA(mainDialog, form.field, name);
}

}  // namespace

// Without OFN_NOCHANGEDIR a chooser leaves the process in the chosen file's folder, and a
// relative name typed afterwards would land there instead of where the program started.
void ChooseFirstFrame() {
  ChooseInto({IDC_FIRST_FILE, GetOpenFileNameA, bitmapFileFilter, "Select first image file",
              OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR, "bmp"});
}

void ChooseOutput(const OutputChoice& choice) {
  ChooseInto({IDC_OUTPUT, GetSaveFileNameA, choice.filter, "Output file",
              OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR, choice.defaultExtension});
}
