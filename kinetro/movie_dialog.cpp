#include "movie_dialog.h"

#include "common/choosers.h"
#include "common/dialog_fields.h"
#include "common/frame_sequence.h"
#include "common/process_globals.h"
#include "common/program_dialog.h"
#include "kinetro_ids.h"
#include "movie_engine.h"

#include <commctrl.h>

namespace {

const UINT initialFrameCount = 64;
const UINT initialRate = 30;

// The fields of one run, as checked.
struct MovieFields {
  int frameCount;
  int rate;
  char firstName[frameNameBuffer];
  char outputName[frameNameBuffer];
};

void InitRate(HWND dialog) {
  // The default range (100 down to 0) would make Up lower the rate, into rates refused here.
  SendDlgItemMessageA(dialog, IDC_RATE_UPDOWN, UDM_SETRANGE, 0,
                      MAKELONG(UD_MAXVAL, MOVIE_MIN_RATE));
  SetDlgItemInt(dialog, IDC_RATE, initialRate, FALSE);
}

// Read unsigned and compared signed, as the engine takes it: 2147483648 and above are negative.
int ReadNumber(int field) {
  return static_cast<int>(GetDlgItemInt(mainDialog, field, nullptr, FALSE));
}

// True when every field passes; else the first that fails has been refused.
bool ReadFields(MovieFields& fields) {
  fields.frameCount = ReadNumber(IDC_FRAMES);
  if (fields.frameCount < MOVIE_MIN_FRAMES || fields.frameCount > MOVIE_MAX_FRAMES) {
    WarnAndFocus(IDC_FRAMES, invalidMovieFrameCount);
    return false;
  }
  fields.rate = ReadNumber(IDC_RATE);
  if (fields.rate < MOVIE_MIN_RATE) {
    WarnAndFocus(IDC_RATE, invalidMovieRate);
    return false;
  }
  return ReadNameField(IDC_FIRST_FILE, IDC_FIRST_FILE_BUTTON,
                       "Please enter first input filename", fields.firstName) &&
         ReadNameField(IDC_OUTPUT, IDC_OUTPUT_BUTTON, "Please enter output filename",
                       fields.outputName);
}

const ProgramDialog movieDialog = {MOVIE_MIN_FRAMES, MOVIE_MAX_FRAMES, initialFrameCount,
                                   {videoFileFilter, "avi"}, InitRate, JoinFromDialog};

}  // namespace

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  return ProgramDialogProc(movieDialog, dialog, message, wParam);
}

void JoinFromDialog() {
  MovieFields fields;
  if (!ReadFields(fields)) return;  // the preview keeps playing
  // Closed first: the clip lets go of its file, which may be the output about to be written.
  HWND preview = GetDlgItem(mainDialog, IDC_PREVIEW);
  SendMessageA(preview, ACM_OPENA, 0, 0);
  SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  if (JoinMovie(fields.firstName, fields.outputName, fields.frameCount, fields.rate)) {
    SendMessageA(preview, ACM_OPENA, 0, reinterpret_cast<LPARAM>(fields.outputName));
  }
}
