// Stands in for the backend until the real one is merged, so that DialogBoxParamA links. Weak,
// so the real CurrentBackend wins wherever both are linked. To be removed at that merge.
#include "backend.h"

namespace winport {
namespace {

INT_PTR NoDialogBox(const DialogTemplate&, HWND, DLGPROC, LPARAM) { return -1; }

}  // namespace

__attribute__((weak)) const Backend& CurrentBackend() {
  static const Backend backend = [] {
    Backend table{};
    table.dialogBox = NoDialogBox;
    return table;
  }();
  return backend;
}

}  // namespace winport
