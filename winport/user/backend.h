// The one interface between the Win32 calls of user/, comctl/ and comdlg/ and whatever shows
// windows. The Qt module fills it when a display answers and the module loads; otherwise the
// null backend answers, as a machine without a display would.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace winport {

struct DialogTemplate;

// What a file chooser is asked, taken out of an OPENFILENAMEA record by comdlg/.
struct ChooserRequest {
  bool save = false;
  HWND owner = nullptr;
  std::string title;
  std::vector<std::pair<std::string, std::string>> filters;  // (label, patterns "*.bmp;*.dib")
  int filterIndex = 1;                                      // 1-based, as in the record
  std::string initialName;                                  // from the buffer; may not exist
  std::string defaultExtension;                             // without the dot; may be empty
  DWORD flags = 0;
};

// Where the backend hands the files dropped on a window that accepts them: their names in the
// ANSI code page and the point in the window's client area. Called from the window's message
// loop, never inside the drag.
typedef void (*FilesDropped)(HWND window, const std::vector<std::string>& files, POINT place);

struct Backend {
  int (*messageBox)(HWND owner, const char* text, const char* caption, UINT style);
  // Runs the dialog modally; -1 when it cannot be created.
  INT_PTR (*dialogBox)(const DialogTemplate& dialog, HWND owner, DLGPROC procedure,
                       LPARAM parameter);
  BOOL (*endDialog)(HWND dialog, INT_PTR result);
  HWND (*getDlgItem)(HWND dialog, int id);
  int (*getDlgCtrlID)(HWND window);
  int (*getWindowText)(HWND window, LPSTR buffer, int size);
  BOOL (*setWindowText)(HWND window, LPCSTR text);
  LRESULT (*sendMessage)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND (*setFocus)(HWND window);
  HWND (*getFocus)();
  BOOL (*isWindow)(HWND window);
  BOOL (*isWindowEnabled)(HWND window);
  int (*getSystemMetrics)(int index);
  BOOL (*getWindowRect)(HWND window, RECT* rect);
  BOOL (*getClientRect)(HWND window, RECT* rect);
  BOOL (*setWindowPos)(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
  // The child under a point of the parent's client area, the parent itself where no child is,
  // null outside it.
  HWND (*childWindowFromPoint)(HWND parent, POINT place);
  // Drops of local files on the window and its controls go to receiver; null: no more drops.
  void (*acceptFiles)(HWND window, FilesDropped receiver);
  void (*showWaitCursor)();
  // A modal chooser; true with the chosen full name, false when nothing was chosen.
  bool (*chooseFile)(const ChooserRequest& request, std::string& chosen);
  // Paints what needs painting and answers the desktop, never handling input: for long runs
  // inside a dialog's command.
  void (*processPaintEvents)();
};

// The backend of this process: Qt when a display answers and its module loads, else the null
// backend. Decided on the first call; a run without a display never loads Qt.
const Backend& CurrentBackend();

// The backend that answers without a display.
const Backend& NullBackend();

// Why no window can be shown although a display answers: the Qt module could not be loaded
// ("the window module ... cannot be loaded: <the loader's reason>"), Qt cannot open the display,
// or the X server refuses us; empty when windows can be shown or no display answers. The null
// backend writes it on standard error with the first box or dialog, once.
std::string& WindowModuleFailure();

struct ProgramIdentity;

}  // namespace winport

namespace winport {

// The shape of the table, of ProgramIdentity and of winport_ConnectQt, which a program and its
// module must share: raised whenever any of them changes. A module of another build is refused,
// never called through a table of another shape.
constexpr uint32_t backendVersion = 2;

constexpr char qtModuleName[] = "libwinport_qt.so";

// The one line said when the window module cannot be used, for the reason given; the same from
// the program (no module, a module of another build) and from the module (a call of another
// build).
inline std::string WindowModuleUnloadable(const std::string& reason) {
  return std::string("the window module ") + qtModuleName + " cannot be loaded: " + reason;
}

inline std::string AnotherBuildsModule() {
  return WindowModuleUnloadable("it was built for another version of the programs");
}

}  // namespace winport

// Exported by the Qt module: the backendVersion it was built with, read before anything of the
// module is called (a module without it predates the check and is refused).
extern "C" const uint32_t winport_QtModuleVersion;

// Exported by the Qt module: starts Qt for the program and fills the table, or returns false
// with the reason, one line, in failure when Qt cannot open the display. The module checks the
// version and the table's size again, and refuses a call of another build.
extern "C" bool winport_ConnectQt(uint32_t version, size_t tableSize, winport::Backend* backend,
                                  const winport::ProgramIdentity* identity, std::string* failure);
