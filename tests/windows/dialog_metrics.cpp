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
// Its exit status is 0 when the window was found.
#include <windows.h>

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

BOOL CALLBACK WriteLabel(HWND control, LPARAM to) {
  char className[16] = "", text[256] = "";
  GetClassNameA(control, className, sizeof className);
  if (lstrcmpiA(className, "Static") != 0 || GetWindowTextA(control, text, sizeof text) == 0) {
    return TRUE;
  }
  HDC screen = GetDC(nullptr);
  HFONT font = CreateDialogFont(screen);
  HGDIOBJ previous = SelectObject(screen, font);
  RECT drawn = {0, 0, 0, 0}, room;
  DrawTextA(screen, text, -1, &drawn, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(screen, previous);
  DeleteObject(font);
  ReleaseDC(nullptr, screen);
  GetClientRect(control, &room);
  std::fprintf(reinterpret_cast<FILE*>(to), "label %ld %ld %s\n", drawn.right, room.right, text);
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
