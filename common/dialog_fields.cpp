/*
 * Reads name fields of mainDialog and refuses empty ones through a warning box; only the first
 * byte is tested, so blanks pass as a name.
 */
#include "dialog_fields.h"

#include "frame_sequence.h"
#include "messages.h"
#include "process_globals.h"

#include <windows.h>

void WarnAndFocus(int controlId, const char* text) {
  ShowMessage(text, MB_ICONWARNING);
  SetFocus(GetDlgItem(mainDialog, controlId));
}

bool ReadNameField(int field, int button, const char* refusal, char* name) {
  GetDlgItemTextA(mainDialog, field, name, frameNameBuffer);
  if (name[0] != '\0') return true;
  WarnAndFocus(button, refusal);
  return false;
}
