// Temporary, until the Qt module fills the backend table: the chooser exported by name for
// comdlg/backend_stub_comdlg.cpp.
#include "../user/backend.h"
#include "file_chooser.h"

extern "C" bool winport_QtChooseFile(const winport::ChooserRequest* request,
                                     std::string* chosen) {
  return winport::ChooseFile(*request, *chosen);
}
