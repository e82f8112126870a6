// The backend without a display. A message box is written to standard error in a fixed form
// that scripts and tests read:
//   Stackle: warning: Can't open input file
//     shot08.bmp
// a dialog is one line there and fails. Where a display answers but cannot serve (the window
// module cannot be loaded, Qt cannot open the display, the X server refuses us) that line, or
// one line before the first box, gives the reason. Every other window call fails as on a window
// that does not exist.
#include "backend.h"

#include "dialog_template.h"

#include <string>
#include <unistd.h>

namespace winport {
namespace {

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
  for (const char* at = text != nullptr ? text : ""; *at != '\0'; ++at) {
    if (*at == '\n') {
      form += "\n  ";
    } else {
      form += *at;
    }
  }
  return form + "\n";
}

// A display that cannot serve: said once, before the first box, in the box's caption.
int MessageBoxToStandardError(HWND, const char* text, const char* caption, UINT style) {
  std::string& failure = WindowModuleFailure();
  if (!failure.empty()) {
    WriteAll(std::string(caption != nullptr ? caption : "Error") + ": " + failure + "\n");
    failure.clear();
  }
  WriteAll(HeadlessForm(text, caption, style));
  return IDOK;
}

INT_PTR DialogCannotOpen(const DialogTemplate& dialog, HWND, DLGPROC, LPARAM) {
  std::string& failure = WindowModuleFailure();
  std::string reason = failure.empty() ? "no display" : failure;
  failure.clear();
  WriteAll(dialog.caption + ": the dialog cannot be opened: " + reason + "\n");
  return -1;
}

// What a call on a window that does not exist gives: 0, FALSE or null.
template <typename Result>
Result NoWindow() {
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return Result{};
}

// Filled by name, as the Qt module fills its table; at compile time, so the table is whole before
// any code runs.
constexpr Backend ConnectNull() {
  Backend backend{};
  backend.messageBox = MessageBoxToStandardError;
  backend.dialogBox = DialogCannotOpen;
  backend.endDialog = [](HWND, INT_PTR) { return NoWindow<BOOL>(); };
  backend.getDlgItem = [](HWND, int) { return NoWindow<HWND>(); };
  backend.getDlgCtrlID = [](HWND) { return NoWindow<int>(); };
  backend.getWindowText = [](HWND, LPSTR buffer, int size) {
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return NoWindow<int>();
  };
  backend.setWindowText = [](HWND, LPCSTR) { return NoWindow<BOOL>(); };
  backend.sendMessage = [](HWND, UINT, WPARAM, LPARAM) { return NoWindow<LRESULT>(); };
  backend.setFocus = [](HWND) { return NoWindow<HWND>(); };
  backend.getFocus = []() -> HWND { return nullptr; };  // no window has the focus: no error
  backend.isWindow = [](HWND) { return NoWindow<BOOL>(); };
  backend.isWindowEnabled = [](HWND) { return NoWindow<BOOL>(); };
  backend.getSystemMetrics = [](int) { return 0; };  // no screen
  backend.getWindowRect = [](HWND, RECT*) { return NoWindow<BOOL>(); };
  backend.getClientRect = [](HWND, RECT*) { return NoWindow<BOOL>(); };
  backend.setWindowPos = [](HWND, HWND, int, int, int, int, UINT) { return NoWindow<BOOL>(); };
  backend.childWindowFromPoint = [](HWND, POINT) { return NoWindow<HWND>(); };
  backend.acceptFiles = [](HWND, FilesDropped) { NoWindow<BOOL>(); };
  backend.showWaitCursor = []() {};
  backend.chooseFile = [](const ChooserRequest&, std::string&) { return false; };
  backend.processPaintEvents = []() {};
  return backend;
}

constexpr Backend nullBackend = ConnectNull();

}  // namespace

const Backend& NullBackend() { return nullBackend; }

}  // namespace winport
