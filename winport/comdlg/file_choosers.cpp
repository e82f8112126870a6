// GetOpenFileNameA and GetSaveFileNameA: the record checked and read, the chooser shown by the
// backend (or answered by a test's handler), its answer written back.
#include "chooser_record.h"
#include "winport/user/test_handlers.h"

namespace winport {

ChooserHandler& ChooserHandlerSlot() {
  static ChooserHandler handler;
  return handler;
}

namespace {

thread_local DWORD extendedError = 0;

bool Choose(const OPENFILENAMEA& record, bool save, std::string& chosen) {
  const ChooserHandler& handler = ChooserHandlerSlot();
  if (handler) return handler(record, save, chosen);
  const Backend& backend = CurrentBackend();
  return backend.chooseFile != nullptr &&
         backend.chooseFile(ReadChooserRequest(record, save), chosen);
}

BOOL RunChooser(LPOPENFILENAMEA record, bool save) {
  extendedError = 0;
  if (record == nullptr) {
    extendedError = CDERR_INITIALIZATION;
    return FALSE;
  }
  if (!IsAcceptedRecordSize(record->lStructSize)) {
    extendedError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  std::string chosen;
  if (!Choose(*record, save, chosen) || chosen.empty()) return FALSE;
  std::string extension = record->lpstrDefExt != nullptr ? record->lpstrDefExt : "";
  extendedError = WriteChosenName(*record, WithDefaultExtension(chosen, extension));
  return extendedError == 0;
}

}  // namespace

}  // namespace winport

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA request) {
  return winport::RunChooser(request, false);
}

BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA request) {
  return winport::RunChooser(request, true);
}

DWORD WINAPI CommDlgExtendedError(void) { return winport::extendedError; }
