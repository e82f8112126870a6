// dialog_metrics.exe TITLE FILE: what the Wine tests cannot see from X of a program's dialog.
// Writes to FILE, one record a line:
//   baseUnits X Y      the dialog base units of 8-point "MS Sans Serif", the programs' dialog
//                      font, measured as Microsoft documents for a dialog with its own font: the
//                      average width of the 52 letters, rounded, and the font's height
//   trueType 1|0       whether that font is an outline font (Liberation Sans) or a bitmap font
//                      (Windows' own and Wine's own "MS Sans Serif")
//   window L T R B     the window rectangle of the top-level window titled TITLE, on the screen
//   client W H         its client area
//   clientAt X Y       the client area's top left corner, on the screen
//   label W ROOM TEXT  for each static control with text: the text's width in the dialog font
//                      as a label draws it (its & marks no letter), and the control's width
//   field W ROOM TEXT  for each up-down control's buddy field: the width of its range's largest
//                      value in the dialog font, and the room the field shows text in (its
//                      client area, narrowed by the up-down beside it, less its margins)
// Its exit status is 0 when the window was found.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>

namespace {

// The programs' dialog font, as the dialog manager makes it for the screen's resolution; another
// process's font handle cannot be used here, but the same request gives the same font.
HFONT CreateDialogFont(HDC screen) {
  int height = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
  return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
}

bool trueType = false;

POINT MeasureBaseUnits() {
  HDC screen = GetDC(nullptr);
  HFONT font = CreateDialogFont(screen);
  HGDIOBJ previous = SelectObject(screen, font);
  TEXTMETRICA metrics;
  GetTextMetricsA(screen, &metrics);
  SIZE letters;
  GetTextExtentPoint32A(screen, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52,
                        &letters);
  SelectObject(screen, previous);
  DeleteObject(font);
  ReleaseDC(nullptr, screen);
  trueType = (metrics.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
  return POINT{(letters.cx / 26 + 1) / 2, metrics.tmHeight};
}

LONG DrawnWidth(const char* text, UINT format) {
  HDC screen = GetDC(nullptr);
  HFONT font = CreateDialogFont(screen);
  HGDIOBJ previous = SelectObject(screen, font);
  RECT drawn = {0, 0, 0, 0};
  DrawTextA(screen, text, -1, &drawn, DT_CALCRECT | DT_SINGLELINE | format);
  SelectObject(screen, previous);
  DeleteObject(font);
  ReleaseDC(nullptr, screen);
  return drawn.right;
}

void WriteField(HWND upDown, FILE* out) {
  HWND field = reinterpret_cast<HWND>(SendMessageA(upDown, UDM_GETBUDDY, 0, 0));
  if (field == nullptr) return;
  // UDM_GETRANGE, not UDM_GETRANGE32: the control is another process's, and only a message's
  // result comes back across; the programs' ranges fit 16 bits.
  DWORD range = static_cast<DWORD>(SendMessageA(upDown, UDM_GETRANGE, 0, 0));
  int high = static_cast<short>(LOWORD(range)), low = static_cast<short>(HIWORD(range));
  char largest[16];
  std::snprintf(largest, sizeof largest, "%d", low > high ? low : high);
  RECT room;
  GetClientRect(field, &room);
  DWORD margins = static_cast<DWORD>(SendMessageA(field, EM_GETMARGINS, 0, 0));
  std::fprintf(out, "field %ld %ld %s\n", DrawnWidth(largest, DT_NOPREFIX),
               room.right - LOWORD(margins) - HIWORD(margins), largest);
}

BOOL CALLBACK WriteLabel(HWND control, LPARAM to) {
  char className[32] = "", text[256] = "";
  GetClassNameA(control, className, sizeof className);
  if (lstrcmpiA(className, UPDOWN_CLASSA) == 0) {
    WriteField(control, reinterpret_cast<FILE*>(to));
    return TRUE;
  }
  if (lstrcmpiA(className, "Static") != 0 || GetWindowTextA(control, text, sizeof text) == 0) {
    return TRUE;
  }
  RECT room;
  GetClientRect(control, &room);
  std::fprintf(reinterpret_cast<FILE*>(to), "label %ld %ld %s\n", DrawnWidth(text, 0),
               room.right, text);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  FILE* out = std::fopen(argv[2], "w");
  if (out == nullptr) return 2;
  POINT base = MeasureBaseUnits();
  std::fprintf(out, "baseUnits %ld %ld\n", base.x, base.y);
  std::fprintf(out, "trueType %d\n", trueType ? 1 : 0);
  HWND window = FindWindowA(nullptr, argv[1]);
  if (window != nullptr) {
    RECT frame, client;
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    std::fprintf(out, "window %ld %ld %ld %ld\n", frame.left, frame.top, frame.right,
                 frame.bottom);
    std::fprintf(out, "client %ld %ld\n", client.right, client.bottom);
    std::fprintf(out, "clientAt %ld %ld\n", origin.x, origin.y);
    EnumChildWindows(window, WriteLabel, reinterpret_cast<LPARAM>(out));
  }
  std::fclose(out);
  return window != nullptr ? 0 : 1;
}
