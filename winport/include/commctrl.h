// The common controls our programs use, for the Linux build: the up-down control and the
// animation control. Values are the platform's.
#pragma once

#include <windows.h>

#define UPDOWN_CLASSA "msctls_updown32"
#define UPDOWN_CLASS UPDOWN_CLASSA
#define ANIMATE_CLASSA "SysAnimate32"
#define ANIMATE_CLASS ANIMATE_CLASSA

// ---- up-down control ---------------------------------------------------------

#define UDS_WRAP 0x0001
#define UDS_SETBUDDYINT 0x0002
#define UDS_ALIGNRIGHT 0x0004
#define UDS_ALIGNLEFT 0x0008
#define UDS_AUTOBUDDY 0x0010
#define UDS_ARROWKEYS 0x0020
#define UDS_HORZ 0x0040
#define UDS_NOTHOUSANDS 0x0080

// The widest range a control takes: positions are 16-bit.
#define UD_MAXVAL 0x7FFF
#define UD_MINVAL (-UD_MAXVAL)

// lParam MAKELONG(maximum, minimum); the maximum may be below the minimum.
#define UDM_SETRANGE (WM_USER + 101)
#define UDM_GETRANGE (WM_USER + 102)
#define UDM_SETPOS (WM_USER + 103)
#define UDM_GETPOS (WM_USER + 104)
#define UDM_SETBUDDY (WM_USER + 105)
#define UDM_GETBUDDY (WM_USER + 106)

// ---- animation control -------------------------------------------------------

#define ACS_CENTER 0x0001
#define ACS_TRANSPARENT 0x0002
#define ACS_AUTOPLAY 0x0004

// lParam: the AVI file's name, or 0 to close the clip.
#define ACM_OPENA (WM_USER + 100)
// wParam: times to play, -1 for ever; lParam MAKELONG(first frame, last frame), -1 the last.
#define ACM_PLAY (WM_USER + 101)
#define ACM_STOP (WM_USER + 102)

#ifndef RC_INVOKED
void WINAPI InitCommonControls(void);
#endif
