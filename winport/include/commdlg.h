// The common file dialogs of Win32 for the Linux build: the open and save choosers.
// The record's field order and types are the platform's; on 64 bits its pointers make it longer.
#pragma once

#include <windows.h>

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagOFNA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;        // pairs of strings (label, patterns "*.bmp;*.dib"), one more NUL
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;        // 1-based; 0 names the custom filter
  LPSTR lpstrFile;           // the initial name on the way in, the chosen full name on the way out
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
  // Appended by later versions of the platform; never read from a record of the short size.
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
} OPENFILENAMEA, *LPOPENFILENAMEA;

typedef OPENFILENAMEA OPENFILENAME;
typedef LPOPENFILENAMEA LPOPENFILENAME;

// The record's first form, which ends with lpTemplateName: 76 bytes on 32-bit Windows.
#define OPENFILENAME_SIZE_VERSION_400A (offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR))
#define OPENFILENAME_SIZE_VERSION_400 OPENFILENAME_SIZE_VERSION_400A

#define OFN_READONLY 0x00000001u
#define OFN_OVERWRITEPROMPT 0x00000002u
#define OFN_HIDEREADONLY 0x00000004u
#define OFN_NOCHANGEDIR 0x00000008u
#define OFN_SHOWHELP 0x00000010u
#define OFN_ENABLEHOOK 0x00000020u
#define OFN_ENABLETEMPLATE 0x00000040u
#define OFN_ENABLETEMPLATEHANDLE 0x00000080u
#define OFN_NOVALIDATE 0x00000100u
#define OFN_ALLOWMULTISELECT 0x00000200u
#define OFN_EXTENSIONDIFFERENT 0x00000400u
#define OFN_PATHMUSTEXIST 0x00000800u
#define OFN_FILEMUSTEXIST 0x00001000u
#define OFN_CREATEPROMPT 0x00002000u
#define OFN_NOREADONLYRETURN 0x00008000u
#define OFN_EXPLORER 0x00080000u

// CommDlgExtendedError's answers.
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define FNERR_BUFFERTOOSMALL 0x3003

// Both run a modal chooser owned by hwndOwner. Nonzero: the chosen file's full name is in
// lpstrFile, nFileOffset and nFileExtension give where its name and extension start. Zero: the
// user cancelled or closed the chooser (CommDlgExtendedError 0) or the call failed. Understood:
// lStructSize (the full size, OPENFILENAME_SIZE_VERSION_400A, or 76 as 32-bit programs write
// it), lpstrFilter with nFilterIndex, lpstrFile with nMaxFile, lpstrFileTitle, lpstrInitialDir,
// lpstrTitle, lpstrDefExt and the flags OFN_FILEMUSTEXIST, OFN_PATHMUSTEXIST and
// OFN_OVERWRITEPROMPT. The read-only check box is never shown, as with OFN_HIDEREADONLY; the
// current folder never changes, as with OFN_NOCHANGEDIR; hooks, templates, custom filters and
// multiple selection are not offered.
//
// A chosen name that does not fit nMaxFile fails with FNERR_BUFFERTOOSMALL; as on the platform
// the first two bytes of lpstrFile then hold the size needed (a WORD, terminator included),
// written only when nMaxFile is at least 2. Nothing else of the buffer changes.
BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA request);
BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA request);
DWORD WINAPI CommDlgExtendedError(void);
