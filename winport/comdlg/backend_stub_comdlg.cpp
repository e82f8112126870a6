// Temporary, until the Qt module fills the backend table: a table that holds only the
// chooser, reached in the Qt module through winport_QtChooseFile when a display answers.
// Goes together with qt/chooser_stub_comdlg.cpp.
#include "../user/backend.h"
#include "../user/qt_module.h"

namespace winport {

namespace {

using QtChooseFileFunction = bool (*)(const ChooserRequest* request, std::string* chosen);

bool ChooseFileThroughModule(const ChooserRequest& request, std::string& chosen) {
  if (!HasDisplay()) return false;
  auto choose = reinterpret_cast<QtChooseFileFunction>(QtSymbol("winport_QtChooseFile"));
  return choose != nullptr && choose(&request, &chosen);
}

}  // namespace

const Backend& CurrentBackend() {
  static const Backend backend = [] {
    Backend table{};
    table.chooseFile = ChooseFileThroughModule;
    return table;
  }();
  return backend;
}

}  // namespace winport
