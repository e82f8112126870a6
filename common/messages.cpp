#include "messages.h"

#include "frame_progress.h"
#include "process_globals.h"

int ShowMessage(const char* text, UINT style) {
  EndFrameProgress();  // the box's text, on standard error without a display, stands alone
  return MessageBoxA(mainDialog, text, programName, style);
}

void ReportFileProblem(const char* text, const char* name) {
  char message[1024];  // wsprintfA never writes more; a longer name is cut, never overrun
  wsprintfA(message, "%s\n%s", text, name);
  ShowMessage(message, MB_ICONWARNING);
}
