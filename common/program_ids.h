// The resource ids both programs share: their one dialog template, their icon and the controls
// both dialogs hold. Plain #defines, as windres reads them (the .rc files include this header
// through their program's own).
#pragma once

#define IDD_PROGRAM 102  // the program's one dialog
#define IDI_PROGRAM 1    // the program's icon

#define IDC_FIRST_FILE 1000
#define IDC_FIRST_FILE_BUTTON 1001  // its "..."
#define IDC_FRAMES 1002
#define IDC_FRAMES_UPDOWN 1003
#define IDC_OUTPUT 1004
#define IDC_OUTPUT_BUTTON 1005  // its "..."
