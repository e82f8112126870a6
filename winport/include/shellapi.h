// The shell's file drops for the Linux build: a window that accepts files receives
// WM_DROPFILES with an HDROP, which the receiver reads and then releases with DragFinish.
#pragma once

#include <windows.h>

typedef struct HDROP__* HDROP;

void WINAPI DragAcceptFiles(HWND hWnd, BOOL fAccept);
// iFile 0xFFFFFFFF: the number of files; a null buffer: the length of file iFile, without the
// terminator; else the characters copied, cut to cch - 1.
UINT WINAPI DragQueryFileA(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch);
// The point of the drop in the client area of the window that received it.
BOOL WINAPI DragQueryPoint(HDROP hDrop, LPPOINT ppt);
void WINAPI DragFinish(HDROP hDrop);
