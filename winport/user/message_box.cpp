// MessageBoxA: a modal Qt box when there is a display, else the box written to standard error
// in a fixed form that scripts and tests read:
//   Stackle: warning: Can't open input file
//     shot08.bmp
#include <windows.h>
#include <winport/test_seam.h>

#include "qt_module.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace winport {
namespace {

MessageBoxHandler& Handler() {
  static MessageBoxHandler handler;
  return handler;
}

void WriteAll(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t put = write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (put <= 0) return;  // nobody reads standard error: the box is simply not seen
    done += static_cast<size_t>(put);
  }
}

std::string HeadlessForm(const char* text, const char* caption, UINT style) {
  std::string form = caption != nullptr ? caption : "Error";
  form += ": ";
  if ((style & MB_ICONMASK) == MB_ICONWARNING) form += "warning: ";
  for (const char* at = text != nullptr ? text : ""; ; ++at) {
    if (*at == '\0') break;
    if (*at == '\n') {
      form += "\n  ";
    } else {
      form += *at;
    }
  }
  return form + "\n";
}

using QtMessageBoxFunction = int (*)(HWND, const char*, const char*, UINT);

}  // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) { Handler() = std::move(handler); }

}  // namespace winport

using namespace winport;

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  if (Handler()) return Handler()(owner, text, caption, style);
  if (HasDisplay()) {
    auto show = reinterpret_cast<QtMessageBoxFunction>(QtSymbol("winport_QtMessageBox"));
    if (show != nullptr) return show(owner, text, caption, style);
  }
  WriteAll(HeadlessForm(text, caption, style));
  return IDOK;
}
