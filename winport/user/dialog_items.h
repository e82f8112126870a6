// The number in a dialog item's text, read as GetDlgItemInt reads it.
#pragma once

#include <windows.h>

namespace winport {

// A field's text read by GetDlgItemInt's rules, not atoi's or an up-down control's.
// Blanks before the number are skipped; with isSigned a minus sign may lead; then at least one
// decimal digit and nothing else. translated is FALSE, and the result 0, for any other text and
// for a value beyond UINT_MAX (unsigned) or the range of INT (signed).
UINT ReadDlgItemInt(const char* text, BOOL isSigned, BOOL& translated);

}  // namespace winport
