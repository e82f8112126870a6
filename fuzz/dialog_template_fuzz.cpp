// The .res reader and the dialog template parser over arbitrary bytes: each must read or fail,
// never crash, hang or read past the input. The bytes are tried as a .res file, with every
// dialog in it parsed, and as a template of their own.
#include "winport/user/dialog_template.h"
#include "winport/user/resources.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<winport::ResourceEntry> entries;
  if (winport::ReadResourceFile(data, size, entries)) {
    for (const winport::ResourceEntry& entry : entries) {
      // Touch the entry's last byte so that a wrong size shows up under ASan.
      if (entry.size > 0) {
        volatile BYTE last = entry.data[entry.size - 1];
        (void)last;
      }
      winport::DialogTemplate dialog;
      if (entry.type.isOrdinal && entry.type.ordinal == LOWORD(RT_DIALOG)) {
        winport::ParseDialogTemplate(entry.data, entry.size, dialog);
      }
    }
  }
  winport::DialogTemplate dialog;
  winport::ParseDialogTemplate(data, size, dialog);
  return 0;
}
