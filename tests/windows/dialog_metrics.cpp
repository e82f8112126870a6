// dialog_metrics.exe TITLE FILE: what the Wine tests cannot see from X of a program's dialog.
// Writes to FILE, one record a line:
//   baseUnits X Y      the dialog base units of 8-point "MS Sans Serif", the programs' dialog
//                      font, measured as Microsoft documents for a dialog with its own font: the
//                      average width of the 52 letters, rounded, and the font's height
//   window L T R B     the window rectangle of the top-level window titled TITLE, on the screen
//   client W H         its client area
//   clientAt X Y       the client area's top left corner, on the screen
// Its exit status is 0 when the window was found.
#include <windows.h>

#include <cstdio>

namespace {

POINT MeasureBaseUnits() {
  HDC screen = GetDC(nullptr);
  int height = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
  HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
  HGDIOBJ previous = SelectObject(screen, font);
  TEXTMETRICA metrics;
  GetTextMetricsA(screen, &metrics);
  SIZE letters;
  GetTextExtentPoint32A(screen, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52,
                        &letters);
  SelectObject(screen, previous);
  DeleteObject(font);
  ReleaseDC(nullptr, screen);
  return POINT{(letters.cx / 26 + 1) / 2, metrics.tmHeight};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  FILE* out = std::fopen(argv[2], "w");
  if (out == nullptr) return 2;
  POINT base = MeasureBaseUnits();
  std::fprintf(out, "baseUnits %ld %ld\n", base.x, base.y);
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
  }
  std::fclose(out);
  return window != nullptr ? 0 : 1;
}
