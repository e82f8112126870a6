// Shows a program's template 102 from its compiled resources (a .res file), laid out by the
// dialog manager with a procedure that only closes it: for looking at the layout itself.
#include "common/program_ids.h"
#include "winport/user/dialog_template.h"
#include "winport/user/resources.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

INT_PTR CALLBACK ClosingProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: template_preview <program.res>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!winport::RegisterResources(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size())) {
    std::fprintf(stderr, "template_preview: %s holds no resources\n", argv[1]);
    return 1;
  }
  return DialogBoxParamA(nullptr, MAKEINTRESOURCE(IDD_PROGRAM), nullptr, ClosingProcedure, 0) < 0;
}
