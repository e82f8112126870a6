#include "file_drops.h"

#include "choosers.h"
#include "frame_sequence.h"
#include "process_globals.h"
#include "program_ids.h"

#include <cstring>

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// One pattern of the form "*.ext", its length given, against the end of name.
bool EndsWithPattern(const char* name, const char* pattern, size_t length) {
  if (length < 2 || pattern[0] != '*' || pattern[1] != '.') return false;
  size_t tail = length - 1;  // ".ext"
  size_t nameLength = std::strlen(name);
  if (nameLength <= tail) return false;  // ".bmp" alone names no file of that type
  const char* end = name + nameLength - tail;
  for (size_t i = 0; i < tail; ++i) {
    if (LowerAscii(end[i]) != LowerAscii(pattern[1 + i])) return false;
  }
  return true;
}

// The field under the drop's point: the output field, or the first-file field for any other
// place on the dialog.
int FieldUnderDrop(HDROP drop) {
  POINT place;
  DragQueryPoint(drop, &place);
  HWND under = ChildWindowFromPoint(mainDialog, place);
  return under != nullptr && under == GetDlgItem(mainDialog, IDC_OUTPUT) ? IDC_OUTPUT
                                                                         : IDC_FIRST_FILE;
}

// True with the drop's one file in name (frameNameBuffer bytes).
bool OneDroppedName(HDROP drop, char* name) {
  if (DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) != 1) return false;
  UINT length = DragQueryFileA(drop, 0, nullptr, 0);
  if (length == 0 || length > static_cast<UINT>(maxFrameName)) return false;
  return DragQueryFileA(drop, 0, name, frameNameBuffer) == length;
}

}  // namespace

bool MatchesFilterPatterns(const char* name, const char* patterns) {
  while (*patterns != '\0') {
    const char* end = std::strchr(patterns, ';');
    size_t length = end != nullptr ? static_cast<size_t>(end - patterns) : std::strlen(patterns);
    if (EndsWithPattern(name, patterns, length)) return true;
    patterns += end != nullptr ? length + 1 : length;
  }
  return false;
}

const char* FirstFilterPatterns(const char* filter) { return filter + std::strlen(filter) + 1; }

void TakeDroppedFile(HDROP drop, const OutputChoice& output) {
  char name[frameNameBuffer];
  int field = FieldUnderDrop(drop);
  const char* filter = field == IDC_OUTPUT ? output.filter : bitmapFileFilter;
  if (OneDroppedName(drop, name) && MatchesFilterPatterns(name, FirstFilterPatterns(filter))) {
    SetDlgItemTextA(mainDialog, field, name);
  }
  DragFinish(drop);
}
